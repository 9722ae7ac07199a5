/*
 * Maps each CommandKind to the command byte and data bytes of one 68 frame. QueryFrame picks fixed
 * frames, some of which depend on the model row. SetFrame packs a caller's 16-bit value into one
 * or two data bytes. Both return empty when the kind has no 68 frame, so a caller can tell
 * "nothing to send" apart from a frame.
 */
#include "core/protocol/CommandTable.h"

#include "core/protocol/ModelTable.h"

namespace orvane {
namespace {

// No data bytes: dataLength 0, so Data() yields an empty span.
Frame68Request Plain(std::uint8_t command) { return Frame68Request{command, {}, 0}; }

// The second array slot stays 0 and is never sent, because dataLength is 1.
Frame68Request WithByte(std::uint8_t command, std::uint8_t data) {
  return Frame68Request{command, {data, 0}, 1};
}

// Low and High split a 16-bit value, e.g. 0x1057 gives 0x57 and 0x10.
std::uint8_t Low(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t High(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }

}  // namespace

std::optional<Frame68Request> QueryFrame(CommandKind kind, DeviceModel model) {
  // Rows marked StatusGroup start and save the horizontal calibration with 0x41 and 0x51 instead
  // of 0x08 and 0x0A.
  const bool statusGroup = ModelInfoOf(model).horizontalCal == HorizontalCal::StatusGroup;
  // Only Sampling-page models get StopCal and QueryInstallMode frames; for the others those kinds
  // return empty.
  const bool sampling = IsSamplingModel(model);
  switch (kind) {
    case CommandKind::QueryAngles: return Plain(kCmdQueryAngles);
    case CommandKind::QueryDeclination: return Plain(kCmdQueryDeclination);
    case CommandKind::StartHorizontalCal:
      return Plain(statusGroup ? kCmdStartHorizontalCalStatus : kCmdStartHorizontalCal);
    case CommandKind::StopCal:
      if (sampling) return Plain(kCmdStopCal);
      return std::nullopt;
    case CommandKind::SaveHorizontalCal:
      return Plain(statusGroup ? kCmdSaveHorizontalCalStatus : kCmdSaveHorizontalCal);
    case CommandKind::StartUpwardCal: return Plain(kCmdStartUpwardCal);
    case CommandKind::SaveUpwardCal: return Plain(kCmdSaveUpwardCal);
    case CommandKind::StartDownwardCal: return Plain(kCmdStartDownwardCal);
    case CommandKind::SaveDownwardCal: return Plain(kCmdSaveDownwardCal);
    case CommandKind::ClearCal: return Plain(kCmdClearCal);
    case CommandKind::QueryInstallMode:
      if (sampling) return Plain(kCmdQueryInstallMode);
      return std::nullopt;
    case CommandKind::TakeSample: return Plain(kCmdTakeSample);
    // Restore factory is the one query carrying data: the fixed key byte.
    case CommandKind::RestoreFactory: return WithByte(kCmdRestoreFactory, kRestoreFactoryKey);
    default: return std::nullopt;
  }
}

std::optional<Frame68Request> SetFrame(CommandKind kind, std::uint16_t value) {
  switch (kind) {
    // The high byte of `value` is dropped, e.g. 0x0102 sends 02.
    case CommandKind::SetInstallMode: return WithByte(kCmdSetInstallMode, Low(value));
    case CommandKind::SetCalMode:
      // Only the low byte decides: 0 manual, anything else automatic.
      return Plain(Low(value) == 0 ? kCmdCalModeManual : kCmdCalModeAutomatic);
    case CommandKind::SetBaud: return WithByte(kCmdSetBaud, Low(value));
    case CommandKind::SetDeclination:
      // High byte first: the EncodeBcdDeclination value of -5.7, 0x1057, goes out as 10 57.
      return Frame68Request{kCmdSetDeclination, {High(value), Low(value)}, 2};
    case CommandKind::SetFrequency: return WithByte(kCmdSetFrequency, Low(value));
    case CommandKind::SetThreshold: return WithByte(kCmdSetThreshold, Low(value));
    case CommandKind::SetAddress: return WithByte(kCmdSetAddress, Low(value));
    case CommandKind::SetWorkMode: return WithByte(kCmdSetWorkMode, Low(value));
    default: return std::nullopt;  // 13 and 22 are text-protocol only
  }
}

}  // namespace orvane
