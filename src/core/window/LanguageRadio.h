#pragma once
// The language radio pair of the main window ("中文" / "English"). A click changes
// languageIndex at once; the interface itself switches at the next start.

#include "core/settings/StringTable.h"

namespace orvane {

struct AppState;
class CIniFile;
class CControlHost;

/// Handles a click that left `chosen` checked: stores it in `state`, and when the settings
/// file exists writes LANGUAGE and tells the user (in the chosen language) to restart.
/// Without a settings file nothing is written and nothing shown. A failed write is told
/// as such, not as success.
void OnLanguageRadio(Language chosen, AppState& state, CIniFile& ini, CControlHost& host);

}  // namespace orvane
