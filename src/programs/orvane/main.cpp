// orvane: test, configure and calibrate digital compass modules on a serial port.

#include <cstdio>
#include <cstring>

#include "OrvaneVersion.h"
#include "core/settings/AppPaths.h"
#include "gui/app/OrvaneApp.h"

namespace {

constexpr const char* kHelp =
    "Usage: orvane [--help] [--version]\n"
    "\n"
    "Test, configure and calibrate digital compass modules on a serial port: a window that\n"
    "shows the module's roll, pitch and yaw, changes its settings, runs its calibration,\n"
    "records its readings and shows the serial traffic.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "In the window: Ctrl+O opens or closes the port, Ctrl+R starts or stops recording,\n"
    "Ctrl+P saves a picture of the chart, F1 shows the help of the focused panel.\n"
    "See orvane(1) for where the settings, recordings and pictures are kept.\n";

}  // namespace

int main(int argc, char** argv) {
  // The window's own options, answered before Qt starts: they need no display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("orvane " ORVANE_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
  }
  return orvane::COrvaneApp::Run(argc, argv, orvane::CurrentAppPaths());
}
