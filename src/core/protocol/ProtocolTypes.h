#pragma once
// Types shared by the codecs, the receive decoders and the device control.

#include <array>
#include <cstdint>

namespace orvane {

/// Index into the model table (0 TRX110 … 13 VNX660_665).
using DeviceModel = int;
constexpr int kModelCount = 14;

enum class ProtocolKind : int {
  Frame68 = 0,  // "Tavik_68": binary 68 frames
  Text = 2,     // "NMEA0183": "$"/"#" sentences
};

/// The number by which pages and the main window name a device command.
enum class CommandKind : int {
  None = 0,
  QueryAngles = 1,
  QueryDeclination = 2,
  StartHorizontalCal = 3,
  StopCal = 4,
  SaveHorizontalCal = 5,
  StartUpwardCal = 6,
  SaveUpwardCal = 7,
  StartDownwardCal = 8,
  SaveDownwardCal = 9,
  ClearCal = 10,
  QueryInstallMode = 11,
  SetInstallMode = 12,
  TextCalFollowUp = 13,
  SetCalMode = 14,
  TakeSample = 15,
  SetBaud = 16,
  SetDeclination = 17,
  SetFrequency = 18,
  SetThreshold = 19,
  RestoreFactory = 20,
  SetAddress = 21,
  SetTextFrequency = 22,
  SetWorkMode = 23,
};

/// The one outgoing message: binary frame or text command.
struct TxBuffer {
  std::array<std::uint8_t, 512> bytes{};
  std::uint8_t length = 0;
};

/// The frame or sentence being received. The count is 8-bit and wraps, so only the first
/// 256 bytes are ever used.
struct RxFrame {
  std::array<std::uint8_t, 512> bytes{};
  std::uint8_t count = 0;
};

struct AttitudeReading {
  double roll = 0, pitch = 0, yaw = 0;
  bool operator==(const AttitudeReading&) const = default;
};

/// From the status byte of 14-byte-length angle frames (models 5, 6, 13).
struct AttitudeStatus {
  bool alarm = false;
  int workMode = 0;  // 0 … 3
  bool gyroOverRange = false;
  bool operator==(const AttitudeStatus&) const = default;
};

/// The command that waits for an acknowledgement. Published as one unit so the polling
/// thread never pairs one command's kind with another's value. Aligned to its size so
/// std::atomic<PendingCommand> is lock-free inline with clang too (no libatomic call).
struct alignas(8) PendingCommand {
  CommandKind kind = CommandKind::None;
  std::uint8_t state = 0;  // 0 nothing pending, 1 an acknowledgement outstanding
  std::uint16_t value = 0;  // PendingValue
  bool operator==(const PendingCommand&) const = default;
};

}  // namespace orvane
