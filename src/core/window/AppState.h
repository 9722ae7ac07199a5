#pragma once
// The state of one running program: each layer's own record, gathered here. The program (or
// a test) creates one and hands each part the record it works on — the whole of it only to
// the windows.

#include <string>

#include "core/device/DeviceState.h"
#include "core/protocol/ExchangeState.h"
#include "core/settings/Language.h"
#include "core/view/ViewState.h"

namespace orvane {

/// The main window's own state.
struct WindowState {
  int backgroundBitmap = 167;
  int pageMode = 0;   // 0 chart page, 1 the model's page
  int hoverHalf = 0;  // 0 left, 1 right half of the page selector
  std::string dataFolder;  // where recordings go (the PATH setting)
};

struct AppState : ExchangeState, DeviceState, LanguageState, ViewState, WindowState {};

/// Sets the interface language and the background that goes with it.
void ApplyLanguage(Language language, AppState& state);

}  // namespace orvane
