// Polling on and off, against the real polling thread.

#include "core/device/DeviceFixture.h"

namespace orvane::test {
namespace {

// One poll an hour, then ten a second: the thread asleep for the hour is woken at once.
TEST(PollingSwitch, ANewPollingRateWakesTheSleepingPollingThread) {
  CRealClock clock;
  CCoreEventLoop loop{clock};
  DeviceTestState state;
  FakeLink link;
  RecordedEvents events;
  CDeviceStack stack{state, state, loop, events, link};
  ASSERT_TRUE(stack.Control().OpenPort({3, 9600, 'N'}));
  stack.Start();
  const auto polls = [&] {
    return std::count(link.writes.begin(), link.writes.end(), FromHex(Frame(0x04)));
  };
  stack.Control().SetPolling(true, 3'600'000);
  loop.RunUntil([&] { return polls() >= 1; }, Ms(5000));
  ASSERT_EQ(polls(), 1);
  stack.Control().SetPolling(true, 100);
  loop.RunUntil([&] { return polls() >= 2; }, Ms(5000));
  EXPECT_GE(polls(), 2);
  stack.Shutdown();
}

}  // namespace
}  // namespace orvane::test
