/*
 * Each operation first range-checks its argument, then asks Blocked about the port, protocol and
 * queue, then writes through the device control's codec. Commands the module acknowledges are
 * recorded with RecordPending, and a polling round then asks for them to be repeated. One-shot set
 * commands leave the pending record untouched.
 */
#include "core/device/PageOperations.h"

#include <cmath>

#include "core/protocol/CommandTable.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/TextCodec.h"

namespace orvane {

namespace {
constexpr int kThresholdEntries = 10;
constexpr double kMaxThresholdValue = 255;
constexpr int kWorkModes = 3;
}  // namespace

// The port and protocol are checked before the queue, so a closed port with a full queue reports
// NotPossible, not Busy. An empty result is what CanSend reads as true.
std::optional<Outcome> CPageOperations::Blocked(PageCommand command) const {
  if (!control_.Device().portOpen || !SendsIn(command, control_.Exchange().protocolKind.load()))
    return Outcome::NotPossible();
  if (control_.QueueFull()) return Outcome::Refused(Refusal::Busy);
  return std::nullopt;
}

// The encoding follows Is68. If the codec reports failure, nothing is recorded pending. Queries
// are recorded with value 0.
Outcome CPageOperations::SendAwaited(PageCommand command, CommandKind kind) {
  if (const auto blocked = Blocked(command)) return *blocked;
  CNMEA0183& codec = control_.Codec();
  const bool sent = control_.Is68() ? codec.SendQueryCommand(kind) : codec.SendTextQueryCommand(kind);
  if (!sent) return Outcome::NotPossible();
  control_.RecordPending(kind, 0);
  return Outcome::Sent();
}

// Once Blocked passes this always reports Sent. `value` is not checked here; each caller
// range-checks it first.
Outcome CPageOperations::SendOnce(PageCommand command, CommandKind kind, std::uint16_t value) {
  if (const auto blocked = Blocked(command)) return *blocked;
  // Sent once and never awaited, so a command still waiting keeps its record.
  control_.Codec().SendSetCommand(kind, value);
  return Outcome::Sent();
}

Outcome CPageOperations::QueryDeclination() {
  return SendAwaited(PageCommand::QueryDeclination, CommandKind::QueryDeclination);
}

Outcome CPageOperations::SetThreshold(int entry) {
  // Entry -1 or 10 gives NotPossible before the port is even looked at. The list index is sent,
  // not a threshold value.
  if (entry < 0 || entry >= kThresholdEntries) return Outcome::NotPossible();
  return SendOnce(PageCommand::SetThreshold, CommandKind::SetThreshold,
                  static_cast<std::uint16_t>(entry));
}

// An empty field, NaN, infinity, -0.5 and 255.5 all give BadThreshold, while 0 and 255 pass. The
// check is static, so a view can run it without an instance.
Refusal CPageOperations::CheckThresholdValue(std::optional<double> value) {
  if (!value || !std::isfinite(*value) || *value < 0 || *value > kMaxThresholdValue)
    return Refusal::BadThreshold;
  return Refusal::None;
}

Outcome CPageOperations::SetThresholdValue(std::optional<double> value) {
  // The value is checked before the port, so a bad value is Refused even while the port is closed.
  if (const Refusal why = CheckThresholdValue(value); why != Refusal::None)
    return Outcome::Refused(why);
  // Taken in single precision and truncated toward zero: 12.7 gives 12.
  const auto whole = static_cast<std::uint16_t>(static_cast<int>(static_cast<float>(*value)));
  return SendOnce(PageCommand::SetThreshold, CommandKind::SetThreshold, whole);
}

// Entry 0 picks the horizontal template, and any other non-negative entry picks the other one. The
// entry is recorded pending in both protocols, and the codec's result is not checked.
Outcome CPageOperations::SetInstallMode(int entry) {
  if (entry < 0) return Outcome::NotPossible();
  if (const auto blocked = Blocked(PageCommand::SetInstallMode)) return *blocked;
  const auto value = static_cast<std::uint16_t>(entry);
  if (control_.Is68()) {
    control_.Codec().SendSetCommand(CommandKind::SetInstallMode, value);
  } else {
    // The template has no "=": only its checksum is recomputed. The module wants "#F33.6=1"
    // half a second later.
    control_.Codec().SendTextCommand(entry == 0 ? kTextInstallHorizontal : kTextInstallOther,
                                     TextValue('1'));
    control_.ScheduleTextFollowUp();
  }
  control_.RecordPending(CommandKind::SetInstallMode, value);
  return Outcome::Sent();
}

Outcome CPageOperations::QueryInstallMode() {
  // 0x41 queries the installation mode only on the sampling models; others calibrate.
  if (!IsSamplingModel(control_.Exchange().deviceModel.load())) return Outcome::NotPossible();
  // The model check comes first, so a non-sampling model gives NotPossible even while the port is
  // closed.
  if (const auto blocked = Blocked(PageCommand::QueryInstallMode)) return *blocked;
  // Always a 68 frame, even though SendsIn also lets this command through in the text protocol.
  control_.Codec().SendQueryCommand(CommandKind::QueryInstallMode);
  control_.RecordPending(CommandKind::QueryInstallMode, 0);
  return Outcome::Sent();
}

Outcome CPageOperations::RestoreFactory() {
  return SendAwaited(PageCommand::RestoreFactory, CommandKind::RestoreFactory);
}

Outcome CPageOperations::ClearCalibration() {
  return SendAwaited(PageCommand::ClearCalibration, CommandKind::ClearCal);
}

// The position is not checked against PageOffersPosition here; the page command checked is
// StartCalibration whatever the position.
Outcome CPageOperations::StartCalibration(CalPosition position) {
  return SendAwaited(PageCommand::StartCalibration, StartKindOf(position));
}

Outcome CPageOperations::SaveCalibration(CalPosition position) {
  return SendAwaited(PageCommand::SaveCalibration, SaveKindOf(position));
}

// SendsIn has no entry for StopCalibration outside the 68 protocol, so there this always gives
// NotPossible.
Outcome CPageOperations::StopCalibration() {
  return SendAwaited(PageCommand::StopCalibration, CommandKind::StopCal);
}

Outcome CPageOperations::SetCalibrationMode(bool automatic) {
  if (const auto blocked = Blocked(PageCommand::SetCalibrationMode)) return *blocked;
  // Sent as a 68 frame whatever the protocol, and never awaited.
  control_.Codec().SendSetCommand(CommandKind::SetCalMode, automatic ? 1 : 0);
  return Outcome::Sent();
}

// Not recorded pending; a sample count that arrives later clears only a pending TakeSample.
Outcome CPageOperations::TakeSample() {
  if (const auto blocked = Blocked(PageCommand::TakeSample)) return *blocked;
  control_.Codec().SendQueryCommand(CommandKind::TakeSample);
  return Outcome::Sent();
}

Outcome CPageOperations::SetWorkMode(int mode) {
  // Modes 0–2 only; 3 or -1 gives NotPossible.
  if (mode < 0 || mode >= kWorkModes) return Outcome::NotPossible();
  return SendOnce(PageCommand::SetWorkMode, CommandKind::SetWorkMode,
                  static_cast<std::uint16_t>(mode));
}

}  // namespace orvane
