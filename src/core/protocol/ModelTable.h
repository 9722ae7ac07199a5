#pragma once
// The fourteen compass module models and what each one decides: the settings page, the
// protocols offered, the output-frequency list, how angle frames are read and which commands
// start and save the horizontal calibration. The one place these facts are written down.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/protocol/ProtocolTypes.h"

namespace orvane {

/// The settings and calibration page a model gets.
enum class PageKind { Standard, Sampling, Vnx660 };

/// Which output-frequency list a model offers.
enum class FrequencyGroup { A, B };

/// Which commands start and save a model's horizontal calibration: 0x08 and 0x0A, or 0x41
/// and 0x51 for the group whose angle frames carry a status byte (the command table has
/// the bytes).
enum class HorizontalCal { Common, StatusGroup };

struct ModelInfo {
  std::string_view name;
  PageKind page;
  bool otherProtocols;  // the protocol list may switch it to the text protocol
  FrequencyGroup frequencyGroup;
  bool rollFirst;                    // angle frames carry roll, pitch, yaw (else pitch, roll, yaw)
  std::uint8_t angleFrameLength;     // length byte of its angle frames: 13, or 14 with a status byte
  HorizontalCal horizontalCal;       // which commands start and save the horizontal calibration
};

/// The table in model-list order; the index is the DeviceModel.
const std::array<ModelInfo, kModelCount>& Models();

bool IsValidModel(DeviceModel model);

/// The row of `model`; an index outside 0 … 13 reads as model 0, as the model list does.
const ModelInfo& ModelInfoOf(DeviceModel model);

/// Angle frames of this model end with a status byte (length byte 14).
inline bool HasStatusByte(DeviceModel model) { return ModelInfoOf(model).angleFrameLength == 14; }

/// The sampling-calibration models (8 … 12) use 0x09 to stop calibration and 0x41 to query
/// the installation mode.
inline bool IsSamplingModel(DeviceModel model) {
  return ModelInfoOf(model).page == PageKind::Sampling;
}

/// The entries of the output-frequency list, in list order. An entry's index is the
/// frequency code sent to the module; its value is the polling rate in Hz in answer output.
std::span<const int> FrequencyList(DeviceModel model, ProtocolKind protocol);

}  // namespace orvane
