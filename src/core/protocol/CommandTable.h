#pragma once
// The 68 command bytes, and which 68 frame a CommandKind stands for: the one mapping behind
// the device operations (the pages' buttons and the main window's Set buttons).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/protocol/ProtocolTypes.h"

namespace orvane {

// Command bytes. The same byte means different things to different model groups
// (0x41, 0x43); the pages of a model only offer that model's meaning.
inline constexpr std::uint8_t kCmdQueryAngles = 0x04;
inline constexpr std::uint8_t kCmdSetDeclination = 0x06;
inline constexpr std::uint8_t kCmdQueryDeclination = 0x07;
inline constexpr std::uint8_t kCmdStartHorizontalCal = 0x08;
inline constexpr std::uint8_t kCmdStopCal = 0x09;  // sampling models
inline constexpr std::uint8_t kCmdSaveHorizontalCal = 0x0A;
inline constexpr std::uint8_t kCmdSetBaud = 0x0B;
inline constexpr std::uint8_t kCmdSetFrequency = 0x0C;
inline constexpr std::uint8_t kCmdRestoreFactory = 0x0E;
inline constexpr std::uint8_t kCmdSetAddress = 0x0F;
inline constexpr std::uint8_t kCmdSetWorkMode = 0x10;
inline constexpr std::uint8_t kCmdSetInstallMode = 0x2A;
inline constexpr std::uint8_t kCmdStartHorizontalCalStatus = 0x41;  // models with a status byte
inline constexpr std::uint8_t kCmdQueryInstallMode = 0x41;          // sampling models
inline constexpr std::uint8_t kCmdStartUpwardCal = 0x42;
inline constexpr std::uint8_t kCmdStartDownwardCal = 0x43;  // models 0 … 7
inline constexpr std::uint8_t kCmdCalModeManual = 0x43;     // sampling models
inline constexpr std::uint8_t kCmdCalModeAutomatic = 0x44;  // sampling models
inline constexpr std::uint8_t kCmdTakeSample = 0x45;
inline constexpr std::uint8_t kCmdSetThreshold = 0x50;
inline constexpr std::uint8_t kCmdSaveHorizontalCalStatus = 0x51;  // models with a status byte
inline constexpr std::uint8_t kCmdSaveUpwardCal = 0x52;
inline constexpr std::uint8_t kCmdSaveDownwardCal = 0x53;
inline constexpr std::uint8_t kCmdClearCal = 0x5A;
inline constexpr std::uint8_t kRestoreFactoryKey = 0xAA;  // the data byte of 0x0E
inline constexpr std::uint8_t kReplySampleCount = 0x88;   // command byte of a sample-count reply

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
