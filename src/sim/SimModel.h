#pragma once
// What the simulated module needs to know about each of the fourteen models. Kept apart
// from the tool's own model table on purpose: the simulator is a second, independent
// reading of the module's behaviour, so a mistake in one shows up against the other.

#include <span>
#include <string_view>

namespace orvane::sim {

inline constexpr int kSimModelCount = 14;

struct SimModel {
  std::string_view name;
  bool rollFirst;        // angle frames carry roll, pitch, yaw (else pitch, roll, yaw)
  bool statusByte;       // angle frames end with a status byte (length byte 14)
  bool frequencyGroupA;  // frequency list group A (else B)
  bool sampling;         // sampling calibration: 0x09 stops it, 0x41 queries the install mode
  bool calibrationB;     // 0x41 / 0x51 start and save the horizontal calibration
};

/// The model of index 0 … 13; other indexes read as 0.
const SimModel& SimModelOf(int model);

/// The model index of a name ("VNX520") or a number ("8"); -1 when unknown.
int SimModelIndex(std::string_view nameOrNumber);

/// The output rates in Hz by frequency code (code 0: answer output, rate 0).
std::span<const int> SimFrequencies(int model, bool textProtocol);

}  // namespace orvane::sim
