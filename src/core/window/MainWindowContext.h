#pragma once
// Everything the main window's logic works on, handed to each of its parts.

#include "core/window/AppState.h"
#include "core/runtime/ControlHost.h"
#include "core/window/MainWindowView.h"
#include "core/settings/StringTable.h"
#include "core/runtime/UiThread.h"

namespace orvane {

class CIniFile;
class CSerialLink;

struct MainWindowContext {
  AppState& state;
  CUiThread& ui;
  CControlHost& host;  // the main window's controls and timers
  const CStringTable& strings;
  CSerialLink& link;
  CIniFile* settings;  // null: no settings file is read or written (the command-line tool)
  CMainWindowView& view;

  /// Picks the text of the interface language for messages built into the code.
  const char* Choose(const char* chinese, const char* english) const {
    return state.languageIndex == 0 ? chinese : english;
  }
};

/// The caption of boxes that carry the application's name.
inline constexpr const char* kAppName = "Orvane";

}  // namespace orvane
