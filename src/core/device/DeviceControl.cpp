#include "core/device/DeviceControl.h"

#include <cstdio>

#include "core/settings/IniFile.h"
#include "core/window/MainWindowIds.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/UserInput.h"
#include "core/window/PortListControls.h"
#include "core/serial/SerialLink.h"

namespace orvane {

using namespace mainwnd;

namespace {

constexpr std::string_view kTextFollowUpTemplate = "#F33.6=1*52";
constexpr std::uint16_t kDigitOne = '1';

void AppendTxLine(std::string& log, const TxBuffer& buffer, bool text) {
  log += "Tx: ";
  for (std::size_t i = 0; i < buffer.length; ++i) {
    if (text) {
      log.push_back(static_cast<char>(buffer.bytes[i]));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x ", buffer.bytes[i]);
      log += hex;
    }
  }
  log += "\r\n";
}

}  // namespace

CDeviceControl::CDeviceControl(MainWindowContext& ctx, CReceivePaths& receive,
                               CPollingThread& poller)
    : ctx_(ctx), receive_(receive), poller_(poller), codec_(ctx.state, ctx.ui) {}

void CDeviceControl::TransmitTxBuffer(const TxBuffer& buffer, std::intptr_t tag) {
  AppState& s = ctx_.state;
  if (!s.portOpen) return;
  if (s.pollingActive && s.rxState != kRxIdle && s.rxState != kRxTimedOut) return;
  // Built by the polling thread before it was paused: nothing polls after Stop.
  if (tag != 0 && (!s.pollingActive || tag != poller_.Generation())) return;
  s.txBuffer = buffer;
  ctx_.link.RequestWrite(s.txBuffer.bytes.data(), s.txBuffer.length);
  AppendTxLine(s.trafficLog, s.txBuffer, s.protocolKind.load() == ProtocolKind::Text);
  s.rxState = kRxAwaitingReply;
  ctx_.host.StartTimer(TIMER_RX_TIMEOUT, kReplyTimeoutMs);
}

void CDeviceControl::RecordPending(CommandKind kind) {
  PendingCommand pending;
  pending.kind = kind;
  pending.state = kind == CommandKind::None ? 0 : 1;
  pending.value = ctx_.state.pendingValue;
  ctx_.state.pending.store(pending);
}

void CDeviceControl::OnCommandDone() {
  const std::string text = ctx_.strings.Load(IDS_SUCCESS);
  CompletePendingCommand();
  // The acknowledgement may arrive inside the reader's hand-over of a chunk: the modal box
  // waits until that hand-over is done, so the reader is never held by an open box.
  ctx_.ui.Loop().Post([this, text] { ctx_.host.Prompt(text, "Message", PromptIcon::None); });
}

void CDeviceControl::CompletePendingCommand() {
  AppState& s = ctx_.state;
  const PendingCommand pending = s.pending.load();
  if (pending.state == 0) return;
  s.pending.store(PendingCommand{pending.kind, 0, pending.value});
  const DeviceModel model = s.deviceModel.load();
  switch (pending.kind) {
    case CommandKind::StartHorizontalCal:
    case CommandKind::StartUpwardCal:
    case CommandKind::StartDownwardCal:
      ctx_.view.StartCalCountdown(ModelInfoOf(model).page == PageKind::Vnx660);
      break;
    case CommandKind::StopCal:
      // The reply that acknowledged it: 68 08 a c status X Y Z sum.
      if (s.rxFrame.bytes[4] == 0 && IsSamplingModel(model))
        ctx_.view.SetCalibrationResults(s.rxFrame.bytes[5], s.rxFrame.bytes[6], s.rxFrame.bytes[7]);
      break;
    case CommandKind::QueryInstallMode:
      ctx_.view.SelectInstallReadback(0);
      break;
    case CommandKind::SetBaud: {
      const int index = ctx_.host.Selected(kModuleBaudList);
      ctx_.host.Select(kBaudList, index);
      // Reopening stops the reader, which may be the very thread that delivered this
      // acknowledgement and waits for it to be handled: reopen once that is done.
      if (index >= 0 && index < static_cast<int>(kBaudTable.size()) && reopen_) {
        const int baudRate = kBaudTable[static_cast<std::size_t>(index)];
        ctx_.ui.Loop().Post([this, baudRate] { reopen_(baudRate); });
      }
      break;
    }
    case CommandKind::SetDeclination:
      s.displayTexts.declination = declinationText;
      ctx_.host.SetText(kDeclinationValue, declinationText + "°");
      break;
    case CommandKind::SetAddress:
      s.deviceAddress = static_cast<std::uint8_t>(pending.value & 0xFF);
      ctx_.host.SetText(kAddrBox, addressText_);
      if (ctx_.settings) ctx_.settings->WriteString(settings::kAddr.name, addressText_);
      break;
    default:
      break;
  }
  s.pending.store(PendingCommand{});
}

void CDeviceControl::ShowMiscount() {
  ctx_.host.SetText(kMiscountValue, std::to_string(receive_.missCount));
}

void CDeviceControl::SetPolling(bool run, int periodMs) {
  ctx_.state.pollPeriodMs = periodMs;
  if (run) {
    if (poller_.IsSuspended()) {
      ctx_.host.SetText(kStartStop, ctx_.strings.Load(IDS_STOP));
      poller_.Resume();
    }
    ctx_.state.pollingActive = true;
  } else {
    if (!poller_.IsSuspended()) {
      ctx_.host.SetText(kStartStop, ctx_.strings.Load(IDS_START));
      poller_.Suspend();
    }
    ctx_.state.pollingActive = false;
  }
}

bool CDeviceControl::ApplyAddress(bool probe) {
  const std::string text = ctx_.host.Text(kAddrBox);
  const auto address = ParseWholeNumber(text, 0, 255);
  if (address) {
    addressText_ = text;
    ctx_.state.deviceAddress = static_cast<std::uint8_t>(*address);
  } else {
    ctx_.host.Prompt(ctx_.Choose("地址必须是0到255之间的十进制数。",
                                 "The address must be a decimal number from 0 to 255."),
                     "Message", PromptIcon::Warning);
  }
  if (probe) {
    if (ctx_.state.protocolKind.load() == ProtocolKind::Frame68)
      codec_.SendCommand68(kCmdQueryDeclination);
    ctx_.host.StartTimer(TIMER_PROBE, kProbePeriodMs);
  }
  return address.has_value();
}

void CDeviceControl::ShowOutputMode(int mode) {
  ctx_.host.SetText(kOutputModeLabel,
                    ctx_.strings.Load(mode == 1 ? IDS_AUTO_OUTPUT : IDS_ANSWER_OUTPUT) + ":");
}

void CDeviceControl::OnTimer(int timerId) {
  switch (timerId) {
    case TIMER_DIAL:
      ctx_.view.SetDialHeading(ctx_.state.attitudeReading.yaw);
      break;
    case TIMER_PROBE:
      OnProbeTimer();
      break;
    case TIMER_RATE:
      OnRateTimer();
      break;
    case TIMER_RX_TIMEOUT:
      ctx_.host.StopTimer(TIMER_RX_TIMEOUT);
      ctx_.state.rxState = kRxTimedOut;
      break;
    case TIMER_LOG_FLUSH:
      FlushTrafficLog();
      break;
    case TIMER_TEXT_FOLLOW_UP:
      ctx_.host.StopTimer(TIMER_TEXT_FOLLOW_UP);
      codec_.SendTextCommand(kTextFollowUpTemplate, kDigitOne);
      break;
    default:
      break;
  }
}

void CDeviceControl::ScheduleTextFollowUp() {
  ctx_.host.StartTimer(TIMER_TEXT_FOLLOW_UP, kTextFollowUpMs);
}

void CDeviceControl::OnProbeTimer() {
  ctx_.host.StopTimer(TIMER_PROBE);
  AppState& s = ctx_.state;
  if (receive_.goodFrameCount != 0) {
    // Angle frames arrived unasked: the module sends by itself, with our address.
    ctx_.host.Select(kOutputModeList, 1);
    s.outputMode = 1;
    ShowOutputMode(1);
    ctx_.host.SetText(kAddrBox, std::to_string(s.deviceAddress.load()));
  } else if (receive_.declinationSeen) {
    s.outputMode = 0;
    ShowOutputMode(0);
    SetPolling(true, 100);
  }
  if (ctx_.settings) {
    ctx_.settings->WriteInt(settings::kCom.name, s.lineSettings.portNumber);
    ctx_.settings->WriteInt(settings::kBaud.name, ctx_.host.Selected(kBaudList));
    ctx_.settings->WriteInt(settings::kParity.name, ctx_.host.Selected(kParityList));
  }
}

void CDeviceControl::OnRateTimer() {
  ctx_.view.SetAlarmLamp(ctx_.state.attitudeStatus.alarm);
  ctx_.host.SetText(kRateLabel, std::to_string(receive_.TakeGoodFrameCount()) + "HZ");
}

void CDeviceControl::FlushTrafficLog() {
  std::string& log = ctx_.state.trafficLog;
  if (log.empty()) return;
  if (ctx_.host.TextLength(kTrafficBox) >= static_cast<std::size_t>(kTrafficBoxLimit))
    ctx_.host.SetText(kTrafficBox, log);
  else
    ctx_.host.AppendText(kTrafficBox, log);
  log.clear();
}

}  // namespace orvane
