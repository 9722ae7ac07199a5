// The UI-thread check on the device control's connection: opening, reopening and closing
// the port from another thread abort in a debug build and name the function.

#include <functional>
#include <thread>

#include "core/device/DeviceFixture.h"
#include "core/runtime/UiThreadCheck.h"

namespace orvane::test {
namespace {

using DeviceControlThreadDeathTest = DeviceFixture;

TEST_F(DeviceControlThreadDeathTest, TheConnectionAbortsOffTheUiThread) {
  if (!kChecksUiThread) GTEST_SKIP() << "a release build checks nothing";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    std::function<void()> call;
    const char* named;
  } calls[] = {
      {[&] { (void)device.OpenPort({3, 9600, 'N'}); }, "CDeviceControl::OpenPort"},
      {[&] { (void)device.ReopenPort({3, 4800, 'N'}); }, "CDeviceControl::ReopenPort"},
      {[&] { device.ClosePort(); }, "CDeviceControl::ClosePort"},
  };
  for (const auto& c : calls)
    EXPECT_DEATH(std::thread(c.call).join(), std::string(c.named) + ".*called off the UI thread");
}

}  // namespace
}  // namespace orvane::test
