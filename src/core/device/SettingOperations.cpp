/*
 * Carries out the device settings through the device control. Each operation checks its value,
 * whether the port is open and in which protocol, and whether the clicks' queue has room, in an
 * order that decides which outcome a caller sees. It then sends through the codec and records the
 * command as pending with the value sent. It also switches polling through SetPolling with a
 * period in ms and stores the output mode.
 */
#include "core/device/SettingOperations.h"

#include <algorithm>

#include "core/device/ModuleBaud.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/TextCodec.h"

namespace orvane {

namespace {

constexpr int kPollPeriodAnswerMs = 100;
constexpr int kPollPeriodStoppedMs = 1000;
// 3,600,000 ms is one hour, the longest poll period a rate can give.
constexpr double kMaxPollPeriodMs = 3'600'000;

}  // namespace

Outcome CSettingOperations::StartPolling() {
  DeviceState& d = control_.Device();
  if (!d.portOpen || !control_.Is68()) return Outcome::NotPossible();
  if (control_.QueueFull()) return Outcome::Refused(Refusal::Busy);
  // Output 0 is answer output, so the module is told before polling starts every 100 ms.
  d.outputMode = OutputMode::Answer;
  const std::uint16_t answerOutput = 0;
  control_.Codec().SendSetCommand(CommandKind::SetFrequency, answerOutput);
  control_.RecordPending(CommandKind::SetFrequency, answerOutput);
  control_.SetPolling(true, kPollPeriodAnswerMs);
  return Outcome::Sent();
}

Outcome CSettingOperations::StopPolling() {
  DeviceState& d = control_.Device();
  if (!d.portOpen || !control_.Is68()) return Outcome::NotPossible();
  d.outputMode = OutputMode::Answer;
  control_.SetPolling(false, kPollPeriodStoppedMs);
  return Outcome::Sent();
}

Outcome CSettingOperations::ChooseOutputMode(OutputMode mode) {
  // Busy is checked only with the port open. While the port is closed, the mode is still stored
  // and polling switched, but the result is NotPossible.
  if (control_.Device().portOpen && control_.QueueFull()) return Outcome::Refused(Refusal::Busy);
  const bool autoOutput = mode == OutputMode::Auto;
  const std::uint16_t code = autoOutput ? 1 : 0;
  control_.Device().outputMode = mode;
  // Auto stops polling before its frame goes out; any other mode is sent as 0 and starts polling
  // only after it.
  if (autoOutput) control_.SetPolling(false, kPollPeriodStoppedMs);
  // The frame goes out in either protocol.
  const bool open = control_.Device().portOpen;
  if (open) {
    control_.Codec().SendSetCommand(CommandKind::SetFrequency, code);
    control_.RecordPending(CommandKind::SetFrequency, code);
  }
  if (!autoOutput) control_.SetPolling(true, kPollPeriodAnswerMs);
  return open ? Outcome::Sent() : Outcome::NotPossible();
}

Refusal CSettingOperations::CheckNewAddress(std::optional<int> address) {
  return address && *address >= 0 && *address <= kMaxModuleAddress ? Refusal::None
                                                                     : Refusal::BadNewAddress;
}

Outcome CSettingOperations::SetModuleAddress(std::optional<int> address) {
  // The value is checked before the port, so 239 is refused even while the port is closed.
  if (const Refusal why = CheckNewAddress(address); why != Refusal::None)
    return Outcome::Refused(why);
  // The text protocol has no address command.
  if (!control_.Device().portOpen || !control_.Is68()) return Outcome::NotPossible();
  if (control_.QueueFull()) return Outcome::Refused(Refusal::Busy);
  const auto address16 = static_cast<std::uint16_t>(*address);
  control_.Codec().SendSetCommand(CommandKind::SetAddress, address16);
  control_.RecordPending(CommandKind::SetAddress, address16);
  return Outcome::Sent();
}

Refusal CSettingOperations::CheckModuleBaud(int index, ProtocolKind protocol) {
  if (index < 0 || index >= static_cast<int>(kBaudTable.size())) return Refusal::NoBaudChosen;
  // TextBaudUnits has no value for an entry the text protocol lacks. An index of -1, or one past
  // the table, is NoBaudChosen in either protocol.
  if (protocol == ProtocolKind::Text && !TextBaudUnits(index)) return Refusal::BaudNotInProtocol;
  return Refusal::None;
}

Outcome CSettingOperations::SetModuleBaud(int index) {
  const ProtocolKind protocol = control_.Exchange().protocolKind.load();
  if (const Refusal why = CheckModuleBaud(index, protocol); why != Refusal::None)
    return Outcome::Refused(why);
  if (!control_.Device().portOpen) return Outcome::NotPossible();
  if (control_.QueueFull()) return Outcome::Refused(Refusal::Busy);
  // The 68 protocol sends and records the table index. The text protocol sends and records the
  // units TextBaudUnits gives, and schedules the follow-up that this setting needs.
  if (protocol == ProtocolKind::Frame68) {
    const auto entry = static_cast<std::uint16_t>(index);
    control_.Codec().SendSetCommand(CommandKind::SetBaud, entry);
    control_.RecordPending(CommandKind::SetBaud, entry);
  } else {
    const int units = *TextBaudUnits(index);
    control_.Codec().SendTextCommand(kTextSetBaud, TextValueOfNumber(units));
    control_.ScheduleTextFollowUp();
    control_.RecordPending(CommandKind::SetBaud, static_cast<std::uint16_t>(units));
  }
  return Outcome::Sent();
}

Outcome CSettingOperations::SetOutputFrequency(int index) {
  if (!control_.Device().portOpen) return Outcome::NotPossible();
  if (control_.QueueFull()) return Outcome::Refused(Refusal::Busy);
  // Port and queue are checked first, so a closed port with no entry chosen gives NotPossible.
  if (index < 0) return Outcome::Refused(Refusal::NoFrequencyChosen);
  if (control_.Is68()) {
    const auto entry = static_cast<std::uint16_t>(index);
    control_.Codec().SendSetCommand(CommandKind::SetFrequency, entry);
    control_.RecordPending(CommandKind::SetFrequency, entry);
  } else {
    control_.Codec().SendTextCommand(kTextSetFrequency, TextValueOfNumber(index));
    control_.RecordPending(CommandKind::SetTextFrequency, static_cast<std::uint16_t>(index));
  }
  control_.SetPolling(false, kPollPeriodStoppedMs);
  control_.Device().outputMode = OutputMode::Auto;
  return Outcome::Sent();
}

Refusal CSettingOperations::CheckPollingRate(std::optional<double> hz) {
  // NaN fails both comparisons and is refused; 0 and 1000 pass.
  return hz && *hz >= 0 && *hz <= kMaxPollingRateHz ? Refusal::None : Refusal::BadPollingRate;
}

Outcome CSettingOperations::SetPollingRate(std::optional<double> hz) {
  // The port is checked before the value, so any rate with the port closed is NotPossible. There
  // is no queue check, because nothing is sent.
  if (!control_.Device().portOpen || !control_.Is68()) return Outcome::NotPossible();
  if (const Refusal why = CheckPollingRate(hz); why != Refusal::None) return Outcome::Refused(why);
  // Otherwise the period is 1000 / hz ms, cut to an int: 3 Hz gives 333, 1000 Hz gives 1, and
  // 0.0001 Hz gives 10,000,000, capped at 3,600,000.
  if (*hz == 0) control_.SetPolling(false, kPollPeriodStoppedMs);
  // A tiny rate such as 1e-9 Hz polls once an hour, not at a period that overflows.
  else control_.SetPolling(true, static_cast<int>(std::min(1000 / *hz, kMaxPollPeriodMs)));
  control_.Device().outputMode = OutputMode::Answer;
  return Outcome::Sent();
}

Refusal CSettingOperations::CheckDeclination(std::optional<double> degrees) {
  // A value is good exactly when EncodeBcdDeclination, given the value as a float, returns an
  // encoding.
  return degrees && EncodeBcdDeclination(static_cast<float>(*degrees)) ? Refusal::None
                                                                       : Refusal::BadDeclination;
}

Outcome CSettingOperations::SetDeclination(std::optional<double> degrees) {
  if (const Refusal why = CheckDeclination(degrees); why != Refusal::None)
    return Outcome::Refused(why);
  // The text protocol has no declination command.
  if (!control_.Device().portOpen || !control_.Is68()) return Outcome::NotPossible();
  if (control_.QueueFull()) return Outcome::Refused(Refusal::Busy);
  const std::uint16_t packed = *EncodeBcdDeclination(static_cast<float>(*degrees));
  control_.Codec().SendSetCommand(CommandKind::SetDeclination, packed);
  control_.RecordPending(CommandKind::SetDeclination, packed);
  return Outcome::Sent();
}

}  // namespace orvane
