#pragma once
// Everything the main window's logic works on, handed to each of its parts.

#include "app/AppState.h"
#include "app/ControlHost.h"
#include "app/MainWindowView.h"
#include "app/StringTable.h"
#include "app/UiThread.h"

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
