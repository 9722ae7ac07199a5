#pragma once
// A new settings file, written when none exists at start-up.

#include <string_view>

#include "core/settings/StringTable.h"

namespace orvane {

class CIniFile;

/// Writes the eight keys in their order with their first values: LANGUAGE (the language the
/// program runs in, so the next start keeps it), MODEL, PROTOCOL, ADDR, PATH, COM, BAUD,
/// PARITY. The folder is not created. Returns true when every key was written.
bool CreateSettingsFile(CIniFile& ini, std::string_view modelName, std::string_view dataFolder,
                        Language language);

}  // namespace orvane
