// The UI-thread check above the runtime: the main window's handlers, the recorder and the
// serial engine abort in a debug build when called from another thread.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/runtime/UiThreadCheck.h"
#include "core/serial/SerialPort.h"
#include "core/window/MainWindowFixture.h"

namespace orvane::test {
namespace {

class MainWindowThreadDeathTest : public MainWindowFixture {
 protected:
  void ExpectAbortOffUiThread(const std::function<void()>& call, const std::string& named) {
    EXPECT_DEATH(std::thread(call).join(), named + ".*called off the UI thread");
  }
};

TEST_F(MainWindowThreadDeathTest, HandlersRecorderAndPortAbortOffTheUiThread) {
  if (!kChecksUiThread) GTEST_SKIP() << "a release build checks nothing";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Initialise(1);
  CSerialPort port(ui, {});  // never opened: no chunk reaches its handler
  ExpectAbortOffUiThread([&] { core.OnClick(mainwnd::kOpenClose); }, "CMainWindowCore::OnClick");
  ExpectAbortOffUiThread([&] { (void)core.Recorder().Start(); }, "CRecorder::Start");
  ExpectAbortOffUiThread([&] { core.Recorder().AppendRecordRow(); }, "CRecorder::AppendRecordRow");
  ExpectAbortOffUiThread([&] { port.Close(); }, "CSerialPort::Close");
}

}  // namespace
}  // namespace orvane::test
