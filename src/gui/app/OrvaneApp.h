#pragma once
// Start-up of the tool: fonts, skin, language, then the main window run modally; the
// shutdown order ends every thread before the program does.

#include <functional>
#include <string>

#include "core/settings/AppPaths.h"
#include "core/settings/StringTable.h"

namespace orvane {

class COrvaneDlg;

class COrvaneApp {
 public:
  /// Runs the program with the files of `paths`; returns its exit status. `shown` runs once
  /// the window is built, just before its loop starts (tests drive the real program through it).
  static int Run(int argc, char** argv, const AppPaths& paths,
                 const std::function<void(COrvaneDlg&)>& shown = {});

  /// What the user is told when the settings folder cannot be made: the folder, the reason
  /// and what follows.
  static std::string SettingsFolderText(Language language, const std::string& folder,
                                        const std::string& reason);
};

}  // namespace orvane
