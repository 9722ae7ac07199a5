#pragma once
// Start-up of the tool: fonts, skin, language, then the main window run modally; the
// shutdown order ends every thread before the program does.

namespace orvane {

class COrvaneApp {
 public:
  /// Runs the program; returns its exit status.
  static int Run(int argc, char** argv);
};

}  // namespace orvane
