/*
 * Tests the event loop, the cross-thread message seam built on it, and the two clocks. The timer,
 * posting and manual-clock tests run on a manual clock, where RunFor moves time forward itself, so
 * every tick lands on an exact millisecond. The cross-thread tests use the real clock instead: a
 * second thread sends, invokes or sleeps while the test thread pumps the loop. Each test builds
 * its own clock, then the loop on it, then any seam on that loop.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"

namespace orvane {
namespace {

// The seam carries plain numbers; these stand for any two messages of a layer above.
constexpr UiMessage kFirst = 1123;
constexpr UiMessage kSecond = 1124;

TEST(EventLoop, TimersFireInDeadlineOrderOnManualClock) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  std::vector<std::pair<long, int>> ticks;
  int owner = 0;
  // This timer repeats every 250 ms, so within RunFor(1000) it fires at 250, 500, 750 and 1000. A
  // deadline equal to the end of the run still counts.
  loop.StartTimer({&owner, 0}, Ms(250), [&] { ticks.emplace_back(clock.Now().count(), 0); });
  loop.StartTimer({&owner, 1}, Ms(300), [&] {
    ticks.emplace_back(clock.Now().count(), 1);
    loop.StopTimer({&owner, 1});  // a one-shot timer stops itself
  });
  loop.RunFor(Ms(1000));
  // The two timers interleave by deadline up to 300 ms. After that only timer 0 is left, which
  // gives the 500, 750 and 1000 ticks.
  const std::vector<std::pair<long, int>> expected = {
      {250, 0}, {300, 1}, {500, 0}, {750, 0}, {1000, 0}};
  EXPECT_EQ(ticks, expected);
  EXPECT_FALSE(loop.IsTimerRunning({&owner, 1}));
}

TEST(EventLoop, RestartingATimerRestartsItsPeriod) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  int owner = 0, fired = 0;
  loop.StartTimer({&owner, 3}, Ms(300), [&] { ++fired; });
  loop.RunFor(Ms(200));
  // Restarting at 200 ms drops the old deadline at 300 and sets a new one at 500. So nothing has
  // fired by 400 ms, and exactly one tick comes at 500.
  loop.StartTimer({&owner, 3}, Ms(300), [&] { ++fired; });
  loop.RunFor(Ms(200));
  EXPECT_EQ(fired, 0);
  loop.RunFor(Ms(100));
  EXPECT_EQ(fired, 1);
}

TEST(EventLoop, PostedTasksRunAfterTheCurrentOneInOrder) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  std::vector<int> order;
  loop.Post([&] {
    order.push_back(1);
    // The nested task is queued behind the running one, not run inline, so 2 is pushed before 3.
    loop.Post([&] { order.push_back(3); });
    order.push_back(2);
  });
  loop.RunFor(Ms(1));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(UiThread, SendFromAnotherThreadRunsOnTheLoopThreadAndWaits) {
  CRealClock clock;
  CCoreEventLoop loop(clock);
  CUiThread ui(loop);
  std::thread::id handledOn;
  ui.SetHandler([&](UiMessage msg, std::uintptr_t w, std::intptr_t) -> std::intptr_t {
    handledOn = std::this_thread::get_id();
    // For kFirst the handler doubles wParam, so the 21 sent below comes back as 42. Any other
    // message returns -1.
    return msg == kFirst ? static_cast<std::intptr_t>(w) * 2 : -1;
  });
  std::atomic<std::intptr_t> result{0};
  // Send blocks this thread until the handler has run. Only the RunUntil on the test thread runs
  // it.
  std::thread sender([&] { result = ui.Send(kFirst, 21); });
  EXPECT_TRUE(loop.RunUntil([&] { return handledOn != std::thread::id(); }, Ms(5000)));
  sender.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST(UiThread, PumpOnceLetsABlockedSenderFinish) {
  CRealClock clock;
  CCoreEventLoop loop(clock);
  CUiThread ui(loop);
  int handled = 0;
  ui.SetHandler([&](UiMessage, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    return ++handled;
  });
  std::atomic<bool> senderDone{false};
  std::thread sender([&] {
    ui.Send(kSecond);
    senderDone = true;
  });
  // What a shutdown handshake does: pump until the other thread is through.
  while (!senderDone) {
    // Pumping on this thread is the only thing that lets the blocked Send return. Without it the
    // loop would spin forever.
    ui.PumpOnce();
    std::this_thread::yield();
  }
  sender.join();
  EXPECT_EQ(handled, 1);
}

TEST(UiThread, SendOnTheUiThreadIsADirectCall) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  CUiThread ui(loop);
  int depth = 0, maxDepth = 0;
  ui.SetHandler([&](UiMessage msg, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    maxDepth = std::max(maxDepth, ++depth);
    // A Send made on the loop thread runs the handler at once, nested on the same stack, so depth
    // reaches 2 instead of the message being queued.
    if (msg == kFirst) ui.Send(kSecond);
    --depth;
    return 0;
  });
  ui.Send(kFirst);
  EXPECT_EQ(maxDepth, 2);
}

// A seam destroyed with its messages still queued (a device stack shut down while the loop
// runs on): they come due and nothing handles them.
TEST(UiThread, MessagesQueuedForASeamThatIsGoneAreDropped) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  int handled = 0;
  {
    CUiThread ui(loop);
    ui.SetHandler([&](UiMessage, std::uintptr_t, std::intptr_t) -> std::intptr_t { return ++handled; });
    ui.Post(kFirst);
    ui.Post(kSecond);
  }
  // RunFor(0) runs only what is already due. Both posts went away with the seam, so the handler is
  // never reached.
  loop.RunFor(Ms(0));
  EXPECT_EQ(handled, 0);
}

TEST(UiThread, InvokeLaterRunsOnTheLoopThreadAndSaysWhenItHasRun) {
  CRealClock clock;
  CCoreEventLoop loop(clock);
  CUiThread ui(loop);
  std::thread::id ranOn;
  std::future<void> done;
  std::thread other([&] { done = ui.InvokeLater([&] { ranOn = std::this_thread::get_id(); }); });
  other.join();
  // Before the loop runs the task, the future is not ready.
  EXPECT_NE(done.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
  EXPECT_TRUE(loop.RunUntil([&] { return ranOn != std::thread::id(); }, Ms(5000)));
  EXPECT_EQ(done.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Clock, ManualLocalTimeMovesWithNow) {
  CManualClock clock;
  clock.SetLocal({2021, 12, 31, 23, 59, 59, 900});
  clock.Advance(Ms(150));
  // The 150 ms carry past midnight rolls the second, minute, hour, day, month and year over
  // together, leaving 50 ms.
  EXPECT_EQ(clock.LocalNow(), (LocalTime{2022, 1, 1, 0, 0, 0, 50}));
}

TEST(Clock, SleepIsCancelledByWake) {
  CRealClock clock;
  std::atomic<bool> stop{false};
  bool reached = true;
  // SleepFor returns false when the predicate cuts the sleep short. reached starts true, so a
  // sleep that ran its full minute would fail the test.
  std::thread sleeper([&] { reached = clock.SleepFor(Ms(60000), [&] { return stop.load(); }); });
  stop = true;
  // Wake makes the sleeper check the predicate again. Without it the sleep would only end after 60
  // s.
  clock.Wake();
  sleeper.join();
  EXPECT_FALSE(reached);
}

}  // namespace
}  // namespace orvane
