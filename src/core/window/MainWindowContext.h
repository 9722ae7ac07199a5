#pragma once
// Everything the main window's logic works on, handed to each of its parts.

#include "core/runtime/ControlHost.h"
#include "core/runtime/EventLoop.h"
#include "core/settings/StringTable.h"
#include "core/window/AppState.h"
#include "core/window/MainWindowView.h"

namespace orvane {

class CIniFile;
class CSerialLink;

struct MainWindowContext {
  AppState& state;
  CEventLoop& loop;    // the UI thread's
  CControlHost& host;  // the main window's controls and timers
  const CStringTable& strings;
  CSerialLink* link;   // null: the window's own serial engine; else this one (a fake in tests)
  CIniFile* settings;  // null: no settings file is read or written
  CMainWindowView& view;
};

}  // namespace orvane
