// The send path and the clicks' queue, through the real device stack on a fake link and a
// manual clock.

#include "core/device/DeviceFixture.h"
#include "core/device/PageOperations.h"
#include "core/device/SettingOperations.h"
#include "core/serial/SerialMessages.h"

namespace orvane::test {
namespace {

std::string Ack(std::uint8_t command) { return FromHex(Frame(command | 0x80)); }

class SendPathTest : public DeviceFixture {
 protected:
  long Count(const std::string& message) const { return std::count(sent.begin(), sent.end(), message); }

  CSettingOperations settings{device};
  CPageOperations pages{device};
};

TEST_F(SendPathTest, ClicksDuringAnAwaitedReplyGoOutAfterItInOrder) {
  device.SetPolling(true, 100);  // the thread is not started: only the clicks send
  Do([&] { return pages.SetThreshold(1); });
  Do([&] { return pages.SetWorkMode(2); });
  Do([&] { return pages.SetThreshold(3); });
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1})}));

  Receive(Ack(0x50));  // the reply frees the send path for one
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1}), Frame(0x10, {2})}));
  RunFor(Ms(300));  // no reply: its timeout frees it for the next
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1}), Frame(0x10, {2}), Frame(0x50, {3})}));
}

// While polling, a message coming in holds a click back as an awaited reply does: its end
// frees the send path, not its start.
TEST_F(SendPathTest, WhilePollingAMessageComingInHoldsAClickBackUntilItEnds) {
  device.SetPolling(true, 100);
  Do([&] { return pages.SetThreshold(1); });
  Receive(Ack(0x50));
  ASSERT_EQ(state.rxState, RxState::Idle);
  const std::string frame = FromHex(Frame(0x84, {0, 0, 0, 0, 0, 0, 0, 0, 0}));
  Receive(frame.substr(0, 6));
  Do([&] { return pages.SetThreshold(2); });
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1})}));
  Receive(frame.substr(6));
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1}), Frame(0x50, {2})}));
}

TEST_F(SendPathTest, AFullQueueRefusesTheClickAndCloseEmptiesIt) {
  device.SetPolling(true, 100);
  Do([&] { return pages.SetThreshold(0); });
  for (std::size_t i = 0; i < CSendPath::kClickQueueSize; ++i)
    EXPECT_EQ(pages.SetThreshold(1), Outcome::Sent());
  EXPECT_EQ(pages.SetThreshold(2), Outcome::Refused(Refusal::Busy));
  EXPECT_EQ(settings.SetDeclination(1.0), Outcome::Refused(Refusal::Busy));

  device.ClosePort();
  ASSERT_TRUE(device.OpenPort({3, 9600, 'N'}));
  RunFor(Ms(2000));
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {0})}));  // nothing of the old line
}

// Stopped polling, four clicks at once: each reaches the wire before the next is handed over,
// so none replaces another the reader has not written yet.
TEST_F(SendPathTest, QueuedClicksReachTheWireOneAtATimeInOrder) {
  link.holdWrites = true;
  for (int entry : {1, 2, 3, 4}) EXPECT_EQ(pages.SetThreshold(entry), Outcome::Sent());
  ASSERT_EQ(link.writes.size(), 1u);
  EXPECT_TRUE(device.HasWorkDue());
  for (std::uint64_t written = 1; written <= 4; ++written) {
    link.finished = written;
    ui.Post(WM_TX_DONE, written);
    RunFor(Ms(1));
  }
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1}), Frame(0x50, {2}), Frame(0x50, {3}),
                                            Frame(0x50, {4})}));
  EXPECT_FALSE(device.HasWorkDue());
}

// A repeat that meets a full queue waits in it: nothing is lost in silence.
TEST_F(SendPathTest, ARepeatMeetingAFullQueueStillGoesOut) {
  link.holdWrites = true;  // the Set stays on its way while the clicks fill the queue
  Do([&] { return settings.SetDeclination(5.0); });
  while (!device.QueueFull()) ASSERT_EQ(pages.SetThreshold(1), Outcome::Sent());
  RunFor(Ms(1000));  // the repeat is due now
  for (int i = 0; i < 40; ++i) {
    link.finished = link.requested;
    ui.Post(WM_TX_DONE, link.requested);
    RunFor(Ms(1));
  }
  EXPECT_EQ(Count(Frame(0x06, {0x00, 0x50})), 2);  // sent, then repeated after the clicks
  EXPECT_EQ(Count(Frame(0x50, {1})), static_cast<long>(CSendPath::kClickQueueSize));
}

}  // namespace
}  // namespace orvane::test
