#pragma once
// Which 68 frame a CommandKind stands for: the one mapping behind the device operations
// (the pages' buttons and the main window's Set buttons).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/protocol/ProtocolTypes.h"

namespace orvane {

/// Command byte and data of one 68 frame; the address and sum are added when it is built.
struct Frame68Request {
  std::uint8_t command = 0;
  std::array<std::uint8_t, 2> data{};
  std::uint8_t dataLength = 0;

  std::span<const std::uint8_t> Data() const { return {data.data(), dataLength}; }
  bool operator==(const Frame68Request&) const = default;
};

/// The fixed frame of a query kind (1–11, 15, 20) for `model`. Empty for kinds that are
/// not queries and for kinds the model has no frame for (4 and 11 outside models 8–12).
std::optional<Frame68Request> QueryFrame(CommandKind kind, DeviceModel model);

/// The frame of a set kind (12, 14, 16–19, 21, 23) carrying `value` (low byte, or high then
/// low byte for the declination). Empty for kinds without a 68 frame (13, 22) and for
/// query kinds.
std::optional<Frame68Request> SetFrame(CommandKind kind, std::uint16_t value);

}  // namespace orvane
