#pragma once
// Names and texts of CSV recordings: the default data folder, file names, the header and the
// rows. Pure functions; no file is touched here.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/protocol/ExchangeState.h"
#include "core/runtime/Clock.h"

namespace orvane {

/// The first line of every recording run, in GBK: the degree sign is the byte pair A1 E3.
inline constexpr std::string_view kRecordHeader =
    "Roll(\xA1\xE3),Pitch(\xA1\xE3),Yaw(\xA1\xE3),Time\r\n";

/// The folder above the executable's folder plus "/data": "/opt/orvane/bin/orvane" gives
/// "/opt/orvane/data". A path with fewer than two '/' leaves nothing to keep: "/data".
std::string DefaultDataFolder(std::string_view executablePath);

/// A folder as the settings file may hold it: '\' becomes '/', trailing separators go
/// (the root "/" stays).
std::string NormalizeFolder(std::string_view folder);

/// The model name as it may appear inside a file name: separators, "..", a leading dot and
/// control characters become '_', so a recording always lands in the data folder.
std::string SafeModelName(std::string_view modelName);

/// folder + "/" + model + "_" + YYYYmmddHHMMSS + ".csv", e.g. ".../data/TRX110_20210416022413.csv".
std::string MakeRecordFileName(std::string_view folder, std::string_view modelName,
                               const LocalTime& at);

/// The time field of a row: "H:M:S'ms " without leading zeros ("9:5:3'42 ").
struct RowTime {
  char text[64];  // room for four ints of any value
  std::size_t size = 0;
  std::string_view View() const { return {text, size}; }
};
RowTime FormatRowTime(const LocalTime& at);

/// Appends one row, "roll,pitch,yaw,H:M:S'ms \r\n", built from the display texts.
void AppendRowText(std::string& out, const DisplayTexts& texts, const RowTime& time);

}  // namespace orvane
