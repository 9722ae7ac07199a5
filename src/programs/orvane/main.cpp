// orvane: test, configure and calibrate digital compass modules on a serial port.

#include <cstdio>
#include <cstring>

#include "OrvaneVersion.h"
#include "core/settings/AppPaths.h"
#include "gui/app/OrvaneApp.h"

int main(int argc, char** argv) {
  // The one option of the window; answered without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("orvane " ORVANE_VERSION);
      return 0;
    }
  }
  return orvane::COrvaneApp::Run(argc, argv, orvane::CurrentAppPaths());
}
