/*
 * Holds the per-model flags in a table indexed by model number and answers lookups on it:
 * SimModelOf clamps a bad index to model 0, SimModelIndex accepts a name or a decimal index, and
 * SimFrequencies picks the rate list that a model's frequency group and the protocol select.
 */
#include "SimModel.h"

#include <array>
#include <charconv>

namespace orvane::sim {

namespace {

// Entries follow the index order, and each row gives name, rollFirst, statusByte, frequencyGroupA,
// sampling, calibrationB as in SimModel.
constexpr std::array<SimModel, kSimModelCount> kModels = {{
    {"TRX110", false, false, true, false, false},
    {"TRX120", true, false, true, false, false},
    {"TRW210", false, false, false, false, false},
    {"TRW220", true, false, false, false, false},
    {"TRX131_132", false, false, false, false, false},
    {"VNX440_445", false, true, true, false, true},
    {"VNX450_455", false, true, true, false, true},
    {"VNX510", false, false, false, false, false},
    {"VNX520", false, false, false, true, false},
    {"VNX525", false, false, false, true, false},
    {"VNX528", false, false, true, true, false},
    {"VNX440_445Q", false, false, true, true, false},
    {"VNX450Q_455", false, false, true, true, false},
    {"VNX660_665", false, true, false, false, true},
}};

constexpr int kGroupA68[] = {0, 20, 5, 10, 25, 50};
constexpr int kGroupAText[] = {0, 1, 2, 3, 6, 12, 20, 30, 60, 120, 180, 300};
constexpr int kGroupB[] = {0, 5, 15, 25, 35, 50, 100};

}  // namespace

const SimModel& SimModelOf(int model) {
  return kModels[model >= 0 && model < kSimModelCount ? model : 0];
}

int SimModelIndex(std::string_view nameOrNumber) {
  for (int i = 0; i < kSimModelCount; ++i)
    if (kModels[i].name == nameOrNumber) return i;
  int index = -1;
  const char* end = nameOrNumber.data() + nameOrNumber.size();
  // Only a whole decimal string in range counts: "8" and "08" give 8, while "8x", "-1" and "14"
  // give -1.
  const auto [stop, error] = std::from_chars(nameOrNumber.data(), end, index);
  if (error != std::errc() || stop != end || index < 0 || index >= kSimModelCount) return -1;
  return index;
}

std::span<const int> SimFrequencies(int model, bool textProtocol) {
  if (!SimModelOf(model).frequencyGroupA) return kGroupB;
  return textProtocol ? std::span<const int>(kGroupAText) : std::span<const int>(kGroupA68);
}

}  // namespace orvane::sim
