#pragma once
// The state of one running program: each layer's own record, gathered here. The program (or
// a test) creates one and hands each part the record it works on — the whole of it only to
// the windows.

#include <cstdint>
#include <string>

#include "core/device/DeviceState.h"
#include "core/protocol/ExchangeState.h"
#include "core/settings/Language.h"
#include "core/view/ViewState.h"

namespace orvane {

/// The two pages of the main window, in the order of the page selector's halves.
enum class PageMode : std::uint8_t { Chart, Model };

/// The main window's own state.
struct WindowState {
  int backgroundBitmap = 167;
  PageMode pageMode = PageMode::Chart;
  PageMode hoverHalf = PageMode::Chart;  // the page whose half of the selector is under the mouse
  std::string dataFolder;  // where recordings go (the PATH setting)
};

struct AppState : ExchangeState, DeviceState, LanguageState, ViewState, WindowState {};

/// Sets the interface language and the background that goes with it.
void ApplyLanguage(Language language, AppState& state);

}  // namespace orvane
