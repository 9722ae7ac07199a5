#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"

namespace orvane {
namespace {

TEST(EventLoop, TimersFireInDeadlineOrderOnManualClock) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  std::vector<std::pair<long, int>> ticks;
  int owner = 0;
  loop.StartTimer({&owner, 0}, Ms(250), [&] { ticks.emplace_back(clock.Now().count(), 0); });
  loop.StartTimer({&owner, 1}, Ms(300), [&] {
    ticks.emplace_back(clock.Now().count(), 1);
    loop.StopTimer({&owner, 1});  // a one-shot timer stops itself
  });
  loop.RunFor(Ms(1000));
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
    return msg == UiMessage::WM_TX_SEND ? static_cast<std::intptr_t>(w) * 2 : -1;
  });
  std::atomic<std::intptr_t> result{0};
  std::thread sender([&] { result = ui.Send(UiMessage::WM_TX_SEND, 21); });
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
    ui.Send(UiMessage::WM_RX_68);
    senderDone = true;
  });
  // What a shutdown handshake does: pump until the other thread is through.
  while (!senderDone) {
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
    if (msg == UiMessage::WM_TX_SEND) ui.Send(UiMessage::WM_COMMAND_DONE);
    --depth;
    return 0;
  });
  ui.Send(UiMessage::WM_TX_SEND);
  EXPECT_EQ(maxDepth, 2);
}

TEST(Clock, ManualLocalTimeMovesWithNow) {
  CManualClock clock;
  clock.SetLocal({2021, 12, 31, 23, 59, 59, 900});
  clock.Advance(Ms(150));
  EXPECT_EQ(clock.LocalNow(), (LocalTime{2022, 1, 1, 0, 0, 0, 50}));
}

TEST(Clock, SleepIsCancelledByWake) {
  CRealClock clock;
  std::atomic<bool> stop{false};
  bool reached = true;
  std::thread sleeper([&] { reached = clock.SleepFor(Ms(60000), [&] { return stop.load(); }); });
  stop = true;
  clock.Wake();
  sleeper.join();
  EXPECT_FALSE(reached);
}

}  // namespace
}  // namespace orvane
