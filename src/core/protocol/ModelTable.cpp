/*
 * Holds the per-model facts as one constant table indexed by DeviceModel, plus the
 * output-frequency lists. Every lookup goes through ModelInfoOf, which reads invalid model numbers
 * as row 0.
 */
#include "core/protocol/ModelTable.h"

namespace orvane {
namespace {

using enum PageKind;
using enum FrequencyGroup;
using enum HorizontalCal;

// Column order follows ModelInfo: name, page, otherProtocols, frequencyGroup, rollFirst,
// angleFrameLength, horizontalCal.
constexpr std::array<ModelInfo, kModelCount> kModels{{
    {"TRX110", Standard, true, A, false, 13, Common},
    {"TRX120", Standard, true, A, true, 13, Common},
    {"TRW210", Standard, false, B, false, 13, Common},
    {"TRW220", Standard, false, B, true, 13, Common},
    {"TRX131_132", Standard, false, B, false, 13, Common},
    {"VNX440_445", Standard, true, A, false, 14, StatusGroup},
    {"VNX450_455", Standard, true, A, false, 14, StatusGroup},
    {"VNX510", Standard, false, B, false, 13, Common},
    {"VNX520", Sampling, false, B, false, 13, Common},
    {"VNX525", Sampling, false, B, false, 13, Common},
    {"VNX528", Sampling, false, A, false, 13, Common},
    {"VNX440_445Q", Sampling, false, A, false, 13, Common},
    {"VNX450Q_455", Sampling, false, A, false, 13, Common},
    {"VNX660_665", Vnx660, false, B, false, 14, StatusGroup},
}};

// Group A has separate lists for the text and 68 protocols, while group B has one list for both.
// An entry's index is the code sent.
constexpr std::array<int, 12> kGroupAText{0, 1, 2, 3, 6, 12, 20, 30, 60, 120, 180, 300};
constexpr std::array<int, 6> kGroupA68{0, 20, 5, 10, 25, 50};
constexpr std::array<int, 7> kGroupB{0, 5, 15, 25, 35, 50, 100};

}  // namespace

const std::array<ModelInfo, kModelCount>& Models() { return kModels; }

bool IsValidModel(DeviceModel model) { return model >= 0 && model < kModelCount; }

const ModelInfo& ModelInfoOf(DeviceModel model) {
  // E.g. model -1 or 14 reads the TRX110 row.
  return kModels[static_cast<std::size_t>(IsValidModel(model) ? model : 0)];
}

std::span<const int> FrequencyList(DeviceModel model, ProtocolKind protocol) {
  // Group B ignores the protocol.
  if (ModelInfoOf(model).frequencyGroup == B) return kGroupB;
  if (protocol == ProtocolKind::Text) return kGroupAText;
  return kGroupA68;
}

}  // namespace orvane
