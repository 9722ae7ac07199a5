#pragma once
// Everything the main window's logic works on, handed to each of its parts.

#include "core/runtime/ControlHost.h"
#include "core/runtime/UiThread.h"
#include "core/settings/StringTable.h"
#include "core/window/AppState.h"
#include "core/window/MainWindowView.h"

namespace orvane {

class CIniFile;
class CSerialLink;

struct MainWindowContext {
  AppState& state;
  CUiThread& ui;
  CControlHost& host;  // the main window's controls and timers
  const CStringTable& strings;
  CSerialLink& link;
  CIniFile* settings;  // null: no settings file is read or written
  CMainWindowView& view;
};

}  // namespace orvane
