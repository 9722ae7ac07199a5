// The signal watch: real signals sent to this process reach the event loop as posted tasks,
// one per signal, and the default actions are back once the watch is gone.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

#include "core/runtime/EventLoop.h"
#include "core/runtime/SignalWatch.h"

namespace orvane {
namespace {

TEST(SignalWatch, EachEndSignalIsPostedToTheLoopAndTheDefaultsReturnAfterwards) {
  CRealClock clock;
  CCoreEventLoop loop(clock);
  std::vector<int> seen;
  {
    CSignalWatch watch(loop, [&](int number) { seen.push_back(number); });
    ASSERT_TRUE(watch.IsActive());
    for (int number : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(::kill(::getpid(), number), 0);
    EXPECT_TRUE(loop.RunUntil([&] { return seen.size() == 3; }, Ms(10000)));
  }
  EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    ::sigaction(number, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << number;
  }
}

}  // namespace
}  // namespace orvane
