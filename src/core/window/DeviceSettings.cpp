#include "core/window/DeviceSettings.h"

#include <cmath>
#include <string>

#include "core/settings/IniFile.h"
#include "core/window/MainWindowIds.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/ProtocolTypes.h"
#include "core/protocol/UserInput.h"

namespace orvane {

using namespace mainwnd;

namespace {

constexpr int kAnswerOutput = 0;
constexpr int kAutoOutput = 1;
constexpr std::string_view kTextBaudTemplate = "#BA4H=8T*2E";
constexpr std::string_view kTextFrequencyTemplate = "#BAD=0*4A";

/// Up to two characters packed as the text builder's value: the first in the high byte.
std::uint16_t TextValue(const std::string& chars) {
  if (chars.size() == 1) return static_cast<std::uint8_t>(chars[0]);
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(chars[0]) << 8 |
                                    static_cast<std::uint8_t>(chars[1]));
}

}  // namespace

void CDeviceSettings::Refuse(const char* chinese, const char* english) {
  ctx_.host.Prompt(ctx_.Choose(chinese, english), "Message", PromptIcon::Warning);
}

void CDeviceSettings::OnStartStop() {
  AppState& s = ctx_.state;
  if (!s.portOpen || s.protocolKind.load() == ProtocolKind::Text) return;
  if (!control_.ApplyAddress(false)) return;
  if (ctx_.settings) ctx_.settings->WriteString(settings::kAddr.name, control_.AddressText());
  s.outputMode = kAnswerOutput;
  ctx_.host.Select(kFrequencyList, 0);
  if (s.pollingActive) {
    ctx_.host.Select(kOutputModeList, kAutoOutput);
    control_.ShowOutputMode(kAutoOutput);
    control_.SetPolling(false, 1000);
    return;
  }
  ctx_.host.Select(kOutputModeList, kAnswerOutput);
  control_.ShowOutputMode(kAnswerOutput);
  s.pendingValue = 0;
  const std::uint8_t answerOutput = 0;
  control_.Codec().SendCommand68Data(kCmdSetFrequency, &answerOutput, 1);
  control_.RecordPending(CommandKind::SetFrequency);
  control_.SetPolling(true, 100);
}

void CDeviceSettings::ChooseOutputMode(int entry) {
  ctx_.host.Select(kOutputModeList, entry);
  OnOutputModeChange();
}

void CDeviceSettings::OnOutputModeChange() {
  AppState& s = ctx_.state;
  const bool autoOutput = ctx_.host.Selected(kOutputModeList) == kAutoOutput;
  const std::uint8_t code = autoOutput ? 1 : 0;
  s.outputMode = autoOutput ? kAutoOutput : kAnswerOutput;
  control_.ShowOutputMode(s.outputMode);
  if (autoOutput) control_.SetPolling(false, 1000);
  ctx_.host.Select(kFrequencyList, code);
  s.pendingValue = code;
  // The frame goes out in either protocol.
  control_.Codec().SendCommand68Data(kCmdSetFrequency, &code, 1);
  control_.RecordPending(CommandKind::SetFrequency);
  if (!autoOutput) control_.SetPolling(true, 100);
}

void CDeviceSettings::OnAddressSet() {
  const std::string text = ctx_.host.Text(kNewAddressBox);
  const auto address = ParseWholeNumber(text, 0, kMaxModuleAddress);
  if (!address) {
    Refuse("新地址必须是0到238之间的十进制数。",
           "The new address must be a decimal number from 0 to 238.");
    return;
  }
  control_.SetAddressText(text);
  ctx_.state.pendingValue = static_cast<std::uint16_t>(*address);
  if (ctx_.state.protocolKind.load() == ProtocolKind::Frame68) {
    const auto byte = static_cast<std::uint8_t>(*address);
    control_.Codec().SendCommand68Data(kCmdSetAddress, &byte, 1);
  }
  control_.RecordPending(CommandKind::SetAddress);
}

void CDeviceSettings::OnBaudSet() {
  AppState& s = ctx_.state;
  const int index = ctx_.host.Selected(kModuleBaudList);
  if (index < 0) {
    Refuse("请选择波特率。", "Please choose a baud rate.");
    return;
  }
  s.pendingValue = static_cast<std::uint16_t>(index);
  if (s.protocolKind.load() == ProtocolKind::Frame68) {
    const auto byte = static_cast<std::uint8_t>(index);
    control_.Codec().SendCommand68Data(kCmdSetBaud, &byte, 1);
  } else {
    // The text protocol takes 4800, 9600 and 19200 only, in units of 600 bit/s.
    static constexpr int kUnits[] = {0, 8, 16, 32, 0, 0};
    const int units = index < 6 ? kUnits[index] : 0;
    if (units == 0) {
      ctx_.host.Prompt("The protocol does not support this choice!", kAppName, PromptIcon::None);
      return;
    }
    s.pendingValue = static_cast<std::uint16_t>(units);
    control_.Codec().SendTextCommand(kTextBaudTemplate, TextValue(std::to_string(units)));
    control_.ScheduleTextFollowUp();
  }
  control_.RecordPending(CommandKind::SetBaud);
}

void CDeviceSettings::OnFrequencySet() {
  AppState& s = ctx_.state;
  if (!s.portOpen) return;
  const int index = ctx_.host.Selected(kFrequencyList);
  if (s.outputMode == kAutoOutput) {
    if (index < 0) {
      Refuse("请在列表中选择输出频率。", "Please choose an output frequency from the list.");
      return;
    }
    s.pendingValue = static_cast<std::uint16_t>(index);
    if (s.protocolKind.load() == ProtocolKind::Frame68) {
      const auto byte = static_cast<std::uint8_t>(index);
      control_.Codec().SendCommand68Data(kCmdSetFrequency, &byte, 1);
      control_.RecordPending(CommandKind::SetFrequency);
    } else {
      control_.Codec().SendTextCommand(kTextFrequencyTemplate, TextValue(std::to_string(index)));
      control_.RecordPending(CommandKind::SetTextFrequency);
    }
    control_.SetPolling(false, 1000);
    ctx_.host.Select(kOutputModeList, kAutoOutput);
    s.outputMode = kAutoOutput;
    control_.ShowOutputMode(kAutoOutput);
    return;
  }
  if (s.protocolKind.load() == ProtocolKind::Text) return;
  const std::string text = ctx_.host.Text(kFrequencyList);
  const auto rate = text.empty() ? std::optional<double>(0.0) : ParseFiniteNumber(text);
  if (!rate || *rate < 0 || *rate > kMaxPollingRateHz) {
    Refuse("频率必须是0到1000之间的数字（赫兹）。",
           "The frequency must be a number from 0 to 1000 (Hz).");
    return;
  }
  if (index >= 0) s.pendingValue = static_cast<std::uint16_t>(index);
  if (*rate == 0) control_.SetPolling(false, 1000);
  else control_.SetPolling(true, static_cast<int>(1000 / *rate));
  ctx_.host.Select(kOutputModeList, kAnswerOutput);
  s.outputMode = kAnswerOutput;
  control_.ShowOutputMode(kAnswerOutput);
}

void CDeviceSettings::OnDeclinationSet() {
  AppState& s = ctx_.state;
  const std::string text = ctx_.host.Text(kDeclinationBox);
  const auto degrees = ParseFiniteNumber(text);
  const auto packed = degrees ? EncodeBcdDeclination(static_cast<float>(*degrees)) : std::nullopt;
  if (!packed) {
    Refuse("磁偏角必须是-99.9到99.9之间的数字。",
           "The declination must be a number from -99.9 to 99.9 degrees.");
    return;
  }
  control_.declinationText = text;
  s.pendingValue = *packed;
  if (s.protocolKind.load() == ProtocolKind::Frame68) {
    const std::uint8_t data[2] = {static_cast<std::uint8_t>(*packed >> 8),
                                  static_cast<std::uint8_t>(*packed & 0xFF)};
    control_.Codec().SendCommand68Data(kCmdSetDeclination, data, 2);
  }
  control_.RecordPending(CommandKind::SetDeclination);
}

}  // namespace orvane
