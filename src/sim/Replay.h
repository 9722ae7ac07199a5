#pragma once
// Playback of a recording: the rows of one of the tool's own CSV files, read back as the
// readings a module sent and the times they arrived, so the simulated module can send them
// again in order and at the recorded pace.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SimModule.h"

namespace orvane::sim {

struct ReplayRow {
  Attitude attitude;
  double at = 0;  // seconds after the first row
  bool operator==(const ReplayRow&) const = default;
};

struct ReplayScript {
  std::vector<ReplayRow> rows;
  /// From the last row to the first again when looping: the mean spacing of the rows.
  double loopGap = 0.1;
};

/// Reads a recording: an optional first line "Roll(°),Pitch(°),Yaw(°),Time" (the degree sign
/// in GBK), then rows "roll,pitch,yaw,H:M:S'ms " with CR LF or LF. The time of day gives the
/// pace; a time earlier than the one before by more than half a day is the next day. Anything
/// else is refused: nullopt, and `error` says what is wrong, with the line number.
std::optional<ReplayScript> ParseReplay(std::string_view text, std::string& error);
std::optional<ReplayScript> ReadReplayFile(const std::string& path, std::string& error);

/// Prints "replay ended: N readings sent" on standard output (the simulator's report).
void PrintReplayEnded(std::size_t readings);

}  // namespace orvane::sim
