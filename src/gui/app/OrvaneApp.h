#pragma once
// Start-up of the tool: fonts, skin, language, then the main window run modally; the
// shutdown order ends every thread before the program does.

#include <functional>

namespace orvane {

class COrvaneDlg;

class COrvaneApp {
 public:
  /// Runs the program; returns its exit status. `shown` runs once the window is built, just
  /// before its loop starts (tests drive the real program through it).
  static int Run(int argc, char** argv, const std::function<void(COrvaneDlg&)>& shown = {});
};

}  // namespace orvane
