/*
 * Handles the main window's device-setting controls. Each handler reads its box or list, parses
 * the text, and passes it to the setting operations, showing any refusal in a box. For address and
 * declination Sets, the typed text waits in a member until OnCompleted sees the module's
 * acknowledgement; only then does the window show it. The Addr box text is also written to the
 * settings file when one is attached.
 */
#include "core/window/DeviceSettings.h"

#include <limits>
#include <optional>

#include "core/device/RefusalMessage.h"
#include "core/protocol/UserInput.h"
#include "core/settings/IniFile.h"
#include "core/window/MainWindowIds.h"

namespace orvane {

using namespace mainwnd;

namespace {


/// A whole number as typed; nullopt when the text is not one.
std::optional<int> TypedWhole(const std::string& text) {
  // Accepts the whole int range; no narrower bound is applied at this point.
  return ParseWholeNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

}  // namespace

bool CDeviceSettings::ShowRefusal(const Outcome& outcome) {
  // Forwards to the free function of the same name with the window's language and host.
  return orvane::ShowRefusal(outcome, ctx_.state.languageIndex, ctx_.host);
}

bool CDeviceSettings::ApplyAddress() {
  const std::string text = ctx_.host.Text(kAddrBox);
  // The text counts as the applied address only when UseAddress was not refused.
  if (ShowRefusal(device_.UseAddress(TypedWhole(text)))) return false;
  addressText_ = text;
  return true;
}

void CDeviceSettings::ShowOutputMode(OutputMode mode) {
  ctx_.host.SetText(kOutputModeLabel,
                    ctx_.strings.Load(mode == OutputMode::Auto ? IDS_AUTO_OUTPUT : IDS_ANSWER_OUTPUT) +
                        ":");
}

void CDeviceSettings::OnStartStop() {
  const AppState& s = ctx_.state;
  // Start/Stop does nothing while the port is closed or when the protocol is Text.
  if (!s.portOpen || s.protocolKind.load() == ProtocolKind::Text) return;
  if (!ApplyAddress()) return;
  if (ctx_.settings) ctx_.settings->WriteString(settings::kAddr.name, addressText_);
  // The frequency list goes back to its first entry on both start and stop.
  ctx_.host.Select(kFrequencyList, 0);
  if (s.pollingActive) {
    // Stop: the list and caption say auto output; the mode itself stays answer output.
    SelectOutputMode(OutputMode::Auto);
    ShowRefusal(ops_.StopPolling());
    return;
  }
  SelectOutputMode(OutputMode::Answer);
  ShowRefusal(ops_.StartPolling());
}

void CDeviceSettings::SelectOutputMode(OutputMode mode) {
  ctx_.host.Select(kOutputModeList, static_cast<int>(mode));
  ShowOutputMode(mode);
}

void CDeviceSettings::ChooseOutputMode(OutputMode mode) {
  ctx_.host.Select(kOutputModeList, static_cast<int>(mode));
  OnOutputModeChange();
}

void CDeviceSettings::OnOutputModeChange() {
  // Any selection other than the Auto entry, including none (-1), counts as answer output.
  const OutputMode mode = ctx_.host.Selected(kOutputModeList) == static_cast<int>(OutputMode::Auto)
                               ? OutputMode::Auto
                               : OutputMode::Answer;
  ShowOutputMode(mode);
  ctx_.host.Select(kFrequencyList, static_cast<int>(mode));
  ShowRefusal(ops_.ChooseOutputMode(mode));
}

void CDeviceSettings::OnAddressSet() {
  const std::string text = ctx_.host.Text(kNewAddressBox);
  const Outcome outcome = ops_.SetModuleAddress(TypedWhole(text));
  // The Addr box is not changed here; it takes the new address only when OnCompleted sees the
  // acknowledgement.
  if (!ShowRefusal(outcome) && outcome.IsSent()) newAddressText_ = text;
}

void CDeviceSettings::OnBaudSet() { ShowRefusal(ops_.SetModuleBaud(ctx_.host.Selected(kModuleBaudList))); }

void CDeviceSettings::OnFrequencySet() {
  AppState& s = ctx_.state;
  // In auto mode, the list's selected entry is sent as the output frequency. In answer mode, the
  // box's text is read as a polling rate.
  if (s.outputMode == OutputMode::Auto) {
    const Outcome outcome = ops_.SetOutputFrequency(ctx_.host.Selected(kFrequencyList));
    if (ShowRefusal(outcome) || !outcome.IsSent()) return;
    SelectOutputMode(OutputMode::Auto);
    return;
  }
  const std::string text = ctx_.host.Text(kFrequencyList);
  // An empty box polls at 0 Hz: polling stops.
  const auto rate = text.empty() ? std::optional<double>(0.0) : ParseFiniteNumber(text);
  const Outcome outcome = ops_.SetPollingRate(rate);
  if (ShowRefusal(outcome) || !outcome.IsSent()) return;
  SelectOutputMode(OutputMode::Answer);
}

void CDeviceSettings::OnDeclinationSet() {
  const std::string text = ctx_.host.Text(kDeclinationBox);
  const Outcome outcome = ops_.SetDeclination(ParseFiniteNumber(text));
  // The typed text is kept only when the Set was sent and not refused, for OnCompleted to show
  // later.
  if (!ShowRefusal(outcome) && outcome.IsSent()) declinationText_ = text;
}

void CDeviceSettings::OnCompleted(const CommandDone& done) {
  // Only acknowledged commands change the window; other kinds fall through to the default and do
  // nothing.
  if (done.completion != Completion::Acknowledged) return;
  AppState& s = ctx_.state;
  switch (done.kind) {
    case CommandKind::SetDeclination:
      s.displayTexts.declination = declinationText_;
      // A typed 5.5 shows as 5.5°.
      ctx_.host.SetText(kDeclinationValue, declinationText_ + "°");
      break;
    case CommandKind::SetAddress:
      addressText_ = newAddressText_;
      ctx_.host.SetText(kAddrBox, addressText_);
      if (ctx_.settings) ctx_.settings->WriteString(settings::kAddr.name, addressText_);
      break;
    default:
      break;
  }
}

}  // namespace orvane
