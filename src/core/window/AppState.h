#pragma once
// The state of one running program: each layer's own record, gathered here. The program (or
// a test) creates one and hands each part the record it works on — the whole of it only to
// the windows.

#include "core/device/DeviceState.h"
#include "core/protocol/ExchangeState.h"
#include "core/settings/Language.h"
#include "core/view/ViewState.h"
#include "core/window/WindowState.h"

namespace orvane {

struct AppState : ExchangeState, DeviceState, LanguageState, ViewState, WindowState {};

/// Sets the interface language and the background that goes with it.
void ApplyLanguage(Language language, AppState& state);

}  // namespace orvane
