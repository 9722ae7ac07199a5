// The UI-thread check in the runtime's seams: a UI-thread-only call made from another thread
// aborts in a debug build and names the function; the same calls run on the UI thread, and
// from another thread once handed to the UI thread.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/runtime/HeadlessControlHost.h"
#include "core/runtime/UiThread.h"
#include "core/runtime/UiThreadCheck.h"

namespace orvane {
namespace {

struct Seams {
  CManualClock clock;
  CCoreEventLoop loop{clock};
  CUiThread ui{loop};
  CHeadlessControlHost host{loop};
};

void OnAnotherThread(const std::function<void()>& call) { std::thread(call).join(); }

struct OffThreadCall {
  const char* what;
  std::function<void(Seams&)> call;
  const char* named;  // the function the abort names
};

const OffThreadCall kCalls[] = {
    {"a control's text", [](Seams& s) { s.host.SetText(1021, "x"); }, "Mutable"},
    {"a control's state", [](Seams& s) { s.host.IsChecked(1092); }, "State"},
    {"a message box", [](Seams& s) { s.host.Prompt("text", "caption", PromptIcon::None); }, "Prompt"},
    {"a window timer", [](Seams& s) { s.host.StartTimer(0, 250); }, "StartTimer"},
    {"pumping the queue", [](Seams& s) { s.ui.PumpOnce(); }, "PumpOnce"},
    {"running the loop", [](Seams& s) { s.loop.RunFor(Ms(10)); }, "RunUntil"},
};

TEST(UiThreadCheckDeathTest, ACallFromAnotherThreadAborts) {
  if (!kChecksUiThread) GTEST_SKIP() << "a release build checks nothing";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const OffThreadCall& c : kCalls) {
    SCOPED_TRACE(c.what);
    Seams s;
    EXPECT_DEATH(OnAnotherThread([&] { c.call(s); }),
                 std::string(c.named) + ".*called off the UI thread");
  }
}

TEST(UiThreadCheck, TheSameCallsRunOnTheUiThreadOrHandedToIt) {
  for (const OffThreadCall& c : kCalls) {
    SCOPED_TRACE(c.what);
    Seams s;
    c.call(s);
    bool ran = false;
    std::thread other([&] {
      s.ui.Invoke([&] {
        c.call(s);
        ran = true;
      });
    });
    while (!ran) s.ui.PumpOnce();
    other.join();
  }
}

}  // namespace
}  // namespace orvane
