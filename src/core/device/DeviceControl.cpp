#include "core/device/DeviceControl.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/protocol/Frame68.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/TextCodec.h"
#include "core/protocol/UiMessages.h"
#include "core/protocol/UserInput.h"
#include "core/device/ModuleBaud.h"

namespace orvane {

namespace {

// Timers of the device control, numbered as the main window's of the original design.
constexpr int TIMER_PROBE = 1;             // 500 ms, one-shot
constexpr int TIMER_RX_TIMEOUT = 3;        // 300 ms, one-shot, after each transmission
constexpr int TIMER_TEXT_FOLLOW_UP = 5;    // 500 ms, one-shot: "#F33.6=1" after a setting
constexpr int TIMER_WAITING = 6;           // each second a command waits: repeat, or give up
constexpr int TIMER_REOPEN = 7;            // one-shot: reopen once the follow-up is written
constexpr int TIMER_NO_ANSWER = 8;         // one-shot: the waiting command's time is up
constexpr int kAllTimers[] = {TIMER_PROBE,   TIMER_RX_TIMEOUT, TIMER_TEXT_FOLLOW_UP,
                              TIMER_WAITING, TIMER_REOPEN,     TIMER_NO_ANSWER};
constexpr int kProbePeriodMs = 500;
constexpr int kRepeatPeriodMs = 1000;
constexpr int kReopenAfterWriteMs = 100;  // the follow-up's 13 bytes take 27 ms at 4800 bit/s
constexpr int kReplyTimeoutMs = 300;
constexpr int kTextFollowUpMs = 500;
constexpr int kPollPeriodAnswerMs = 100;
constexpr int kPollPeriodStoppedMs = 1000;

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

CDeviceControl::CDeviceControl(ExchangeState& exchange, DeviceState& device, CUiThread& ui,
                               CClock& clock, CSerialLink& link, CDeviceEvents& events)
    : exchange_(exchange),
      device_(device),
      ui_(ui),
      link_(link),
      events_(events),
      receive_(exchange, ui, *this),
      poller_(exchange, device, ui, clock),
      codec_(exchange, ui) {
  ui_.SetHandler([this](UiMessage msg, std::uintptr_t w, std::intptr_t l) {
    return HandleMessage(msg, w, l);
  });
}

CDeviceControl::~CDeviceControl() {
  Shutdown();
  for (int id : kAllTimers) StopTimer(id);
  ui_.SetHandler(nullptr);
}

void CDeviceControl::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  poller_.Stop();
  if (device_.portOpen) ClosePort();
  else link_.Close();
}

std::intptr_t CDeviceControl::HandleMessage(UiMessage msg, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
  switch (msg) {
    case UiMessage::WM_TX_SEND: {
      const uimsg::TxPayload tx = uimsg::UnpackTx(wParam, lParam);
      TransmitTxBuffer(tx.buffer, tx.tag);
      return 0;
    }
    case UiMessage::WM_COMMAND_DONE:
      OnCommandDone(static_cast<std::uint8_t>(wParam));
      return 0;
    case UiMessage::WM_REPEAT_PENDING:
      RepeatPending(lParam);
      return 0;
    case UiMessage::WM_TX_DONE:
      SendQueued();
      return 0;
    case UiMessage::WM_LINK_LOST:
      // Only the port still open: a report of one closed or replaced since changes nothing.
      if (device_.portOpen && static_cast<int>(wParam) == device_.lineSettings.portNumber) {
        ClosePort();
        events_.LinkLost();
      }
      return 0;
    case UiMessage::WM_MISCOUNT:
      events_.Miscount(receive_.missCount);
      return 0;
    case UiMessage::WM_RX_68: {
      const auto chunk = uimsg::UnpackChunk(wParam, lParam).bytes;
      receive_.OnRx68(chunk.data(), chunk.size());
      SendQueued();
      return 1;
    }
    case UiMessage::WM_RX_NMEA: {
      const auto chunk = uimsg::UnpackChunk(wParam, lParam).bytes;
      receive_.OnRxText(chunk.data(), chunk.size());
      SendQueued();
      return 1;
    }
  }
  return 0;
}

// ---- the connection

bool CDeviceControl::OpenPort(const LineSettings& line) {
  device_.lineSettings = line;
  if (!link_.Open(line)) return false;
  exchange_.rxState = RxState::Idle;
  link_.StartReader();
  device_.portOpen = true;
  events_.PortOpened();
  return true;
}

bool CDeviceControl::ReopenPort(const LineSettings& line) {
  device_.lineSettings = line;
  clickQueue_.clear();
  followUpsDue_.clear();
  StopTimer(TIMER_TEXT_FOLLOW_UP);
  link_.Close();
  lastWriteId_ = 0;
  if (link_.Open(line)) {
    link_.StartReader();
    return true;
  }
  const std::string failure = link_.LastOpenFailure();
  ClosePort();
  events_.ReopenFailed(failure);
  return false;
}

void CDeviceControl::ClosePort() {
  receive_.ResetForPortClose();
  link_.Close();
  device_.portOpen = false;
  // Nothing of this connection may reach the next one.
  clickQueue_.clear();
  followUpsDue_.clear();
  reopenRateAfterFollowUp_ = 0;
  lastWriteId_ = 0;
  for (int id : {TIMER_TEXT_FOLLOW_UP, TIMER_REOPEN}) StopTimer(id);
  SetPolling(false, kPollPeriodStoppedMs);
  const PendingCommand pending = exchange_.pending.load();
  StopWaiting();
  if (pending.state != 0) events_.CommandFinished({pending.kind, pending.value, Completion::PortLost});
  events_.PortClosed();
}

void CDeviceControl::StartProbe(ProbeQuery query) {
  receive_.foreignFrameCount = 0;
  receive_.foreignAgreeing = 0;
  probeReadings_ = 0;
  probeQuery_ = query;
  probeEndsAt_ = ui_.Loop().Clock().Now() + probeListenLimit_;
  SendProbeQuery();
  StartTimer(TIMER_PROBE, kProbePeriodMs, &CDeviceControl::OnProbeTimer);
}

void CDeviceControl::SendProbeQuery() {
  if (probeQuery_ == ProbeQuery::Declination && Is68()) codec_.SendCommand68(kCmdQueryDeclination);
  if (probeQuery_ == ProbeQuery::Angles) codec_.SendCommand68(kCmdQueryAngles);
}

bool CDeviceControl::ProbeHeardAnything() const {
  return receive_.goodFrameCount != 0 || receive_.foreignFrameCount != 0 || probeReadings_ > 0 ||
         receive_.declinationSeen;
}

bool CDeviceControl::IsProbing() const {
  return ui_.Loop().IsTimerRunning({this, TIMER_PROBE});
}

void CDeviceControl::OnProbeTimer() {
  const Ms left = probeEndsAt_ - ui_.Loop().Clock().Now();
  if (!ProbeHeardAnything() && left > Ms(0)) {
    // A module still powering up: ask again and listen on.
    SendProbeQuery();
    ui_.Loop().StartTimer({this, TIMER_PROBE}, std::min(left, Ms(kProbePeriodMs)),
                          [this] { OnProbeTimer(); });
    return;
  }
  StopTimer(TIMER_PROBE);
  ProbeResult result;
  result.address = exchange_.deviceAddress.load();
  // Sentences of the text protocol count no frames: their readings tell the same.
  if (receive_.goodFrameCount != 0 || (!Is68() && probeReadings_ > 0)) {
    // Angle frames arrived unasked: the module sends by itself, with our address.
    result.finding = ProbeResult::Finding::AutoOutput;
    device_.outputMode = OutputMode::Auto;
  } else if (receive_.foreignAgreeing >= 2) {
    // Only frames of another address, two checked ones agreeing: a module that streams at an
    // address nobody told us.
    result.address = receive_.lastForeignAddress;
    exchange_.deviceAddress = result.address;
    result.finding = ProbeResult::Finding::AutoOutput;
    device_.outputMode = OutputMode::Auto;
  } else if (receive_.declinationSeen) {
    result.finding = ProbeResult::Finding::Answered;
    device_.outputMode = OutputMode::Answer;
    SetPolling(true, kPollPeriodAnswerMs);
  }
  events_.ProbeDone(result);
}

// ---- the module

Refusal CDeviceControl::CheckAddress(std::optional<int> address) {
  return address && *address >= 0 && *address <= 255 ? Refusal::None : Refusal::BadAddress;
}

Outcome CDeviceControl::UseAddress(std::optional<int> address) {
  if (const Refusal why = CheckAddress(address); why != Refusal::None) return Outcome::Refused(why);
  exchange_.deviceAddress = static_cast<std::uint8_t>(*address);
  return Outcome::Sent();
}

void CDeviceControl::SetPolling(bool run, int periodMs) {
  const bool newPeriod = device_.pollPeriodMs.exchange(periodMs) != periodMs;
  if (run) {
    const bool resumed = poller_.IsSuspended();
    // A new rate starts a fresh round at once: the thread may sleep out an hour-long period.
    if (resumed || newPeriod) poller_.Resume();
    device_.pollingActive = true;
    if (resumed) events_.PollingChanged(true);
  } else {
    const bool paused = !poller_.IsSuspended();
    if (paused) poller_.Suspend();
    device_.pollingActive = false;
    if (paused) events_.PollingChanged(false);
    SendQueued();  // nothing waits for a reply any more
  }
}

// ---- the send path and the waiting command

void CDeviceControl::TransmitTxBuffer(const TxBuffer& buffer, std::intptr_t tag) {
  if (tag == 0) {
    lastClickMessage_ = buffer;
    SendInOrder(buffer, Origin::Click);
    return;
  }
  if (!device_.portOpen || SendPathBusy()) return;
  // Built by the polling thread before it was paused: nothing polls after Stop.
  if (!device_.pollingActive || tag != poller_.Generation()) return;
  Transmit(buffer);
}

bool CDeviceControl::SendPathBusy() const {
  // One message at a time: a request the reader has not written yet would be replaced.
  if (WriteInFlight()) return true;
  const RxState rx = exchange_.rxState;
  return device_.pollingActive && rx != RxState::Idle && rx != RxState::TimedOut;
}

bool CDeviceControl::WriteInFlight() const {
  return lastWriteId_ != 0 && link_.WritesFinished() < lastWriteId_;
}

bool CDeviceControl::HasWorkDue() const {
  return !clickQueue_.empty() || WriteInFlight() || !followUpsDue_.empty() ||
         reopenRateAfterFollowUp_ != 0 || reopenPosted_ || exchange_.pending.load().state != 0;
}

void CDeviceControl::SendInOrder(const TxBuffer& buffer, Origin origin) {
  if (!device_.portOpen) return;
  if (SendPathBusy() || !clickQueue_.empty()) {
    // The operations refuse a click when the queue is full; a repeat or a follow-up is never
    // dropped, and a repeat already waiting is not queued twice.
    if (origin == Origin::Click && QueueFull()) return;
    const auto same = [&](const TxBuffer& queued) {
      return queued.length == buffer.length &&
             std::equal(buffer.bytes.begin(), buffer.bytes.begin() + buffer.length, queued.bytes.begin());
    };
    if (origin == Origin::Repeat && std::any_of(clickQueue_.begin(), clickQueue_.end(), same)) return;
    clickQueue_.push_back(buffer);
    return;
  }
  Transmit(buffer);
}

void CDeviceControl::SendQueued() {
  while (!clickQueue_.empty() && device_.portOpen && !SendPathBusy()) {
    const TxBuffer next = clickQueue_.front();
    clickQueue_.pop_front();
    Transmit(next);
  }
}

void CDeviceControl::Transmit(const TxBuffer& buffer) {
  ExchangeState& x = exchange_;
  x.txBuffer = buffer;
  lastWriteId_ = link_.RequestWrite(x.txBuffer.bytes.data(), x.txBuffer.length);
  AppendTxLine(x.trafficLog, x.txBuffer, x.protocolKind.load() == ProtocolKind::Text);
  x.rxState = RxState::AwaitingReply;
  StartTimer(TIMER_RX_TIMEOUT, kReplyTimeoutMs, &CDeviceControl::OnReplyTimeout);
}

void CDeviceControl::OnReplyTimeout() {
  StopTimer(TIMER_RX_TIMEOUT);
  exchange_.rxState = RxState::TimedOut;
  SendQueued();
}

void CDeviceControl::RecordPending(CommandKind kind, std::uint16_t value) {
  PendingCommand pending;
  pending.kind = kind;
  pending.state = kind == CommandKind::None ? 0 : 1;
  pending.value = value;
  exchange_.pending.store(pending);
  if (kind == CommandKind::None) {
    StopWaiting();
    return;
  }
  pendingMessage_ = lastClickMessage_;
  const bool frame68 = pendingMessage_.length > 3 && pendingMessage_.bytes[0] == kFrameStart;
  pendingCommandByte_ = frame68 ? pendingMessage_.bytes[3] : 0;
  pendingFollowUp_ = !frame68 && (kind == CommandKind::SetBaud || kind == CommandKind::SetInstallMode);
  noAnswerAt_ = ui_.Loop().Clock().Now() + noAnswerLimit_;
  StartTimer(TIMER_WAITING, kRepeatPeriodMs, &CDeviceControl::OnWaitingTimer);
  ui_.Loop().StartTimer({this, TIMER_NO_ANSWER}, noAnswerLimit_, [this] { OnNoAnswer(); });
}

void CDeviceControl::RepeatPending(std::intptr_t tag) {
  if (exchange_.pending.load().state == 0 || pendingMessage_.length == 0) return;
  if (tag == 0) SendInOrder(pendingMessage_, Origin::Repeat);
  else TransmitTxBuffer(pendingMessage_, tag);
  if (pendingFollowUp_) ScheduleTextFollowUp();
}

void CDeviceControl::OnWaitingTimer() {
  if (exchange_.pending.load().state == 0) {  // a reply with a value cleared it
    StopWaiting();
    return;
  }
  // While polling runs, the polling thread repeats it at its own pace; none when the time
  // is up at this very moment.
  if (!device_.pollingActive && ui_.Loop().Clock().Now() < noAnswerAt_) RepeatPending(0);
}

void CDeviceControl::OnNoAnswer() {
  StopWaiting();
  const PendingCommand pending = exchange_.pending.load();
  if (pending.state == 0) return;
  exchange_.pending.store(PendingCommand{});
  events_.CommandFinished({pending.kind, pending.value, Completion::NoAnswer});
}

void CDeviceControl::StopWaiting() {
  StopTimer(TIMER_WAITING);
  StopTimer(TIMER_NO_ANSWER);
}

void CDeviceControl::ScheduleTextFollowUp() {
  followUpsDue_.push_back(ui_.Loop().Clock().Now() + Ms(kTextFollowUpMs));
  if (followUpsDue_.size() == 1)
    StartTimer(TIMER_TEXT_FOLLOW_UP, kTextFollowUpMs, &CDeviceControl::OnTextFollowUp);
}

void CDeviceControl::OnTextFollowUp() {
  StopTimer(TIMER_TEXT_FOLLOW_UP);
  if (followUpsDue_.empty()) return;
  followUpsDue_.pop_front();
  const auto followUp = TextQueryCommand(CommandKind::TextCalFollowUp);
  TxBuffer message;
  if (BuildTextCommand(message, followUp->textTemplate, followUp->value)) SendInOrder(message, Origin::FollowUp);
  if (!followUpsDue_.empty()) {
    const Ms wait = std::max(Ms(1), followUpsDue_.front() - ui_.Loop().Clock().Now());
    ui_.Loop().StartTimer({this, TIMER_TEXT_FOLLOW_UP}, wait, [this] { OnTextFollowUp(); });
  } else if (reopenRateAfterFollowUp_ != 0) {
    StartTimer(TIMER_REOPEN, kReopenAfterWriteMs, &CDeviceControl::OnReopenTimer);
  }
}

void CDeviceControl::OnReopenTimer() {
  StopTimer(TIMER_REOPEN);
  const int rate = std::exchange(reopenRateAfterFollowUp_, 0);
  if (rate != 0) ReopenAtBaud(rate);
}

void CDeviceControl::OnCommandDone(std::uint8_t replyCommand) {
  const PendingCommand pending = exchange_.pending.load();
  CommandDone done;
  if (pending.state != 0) {
    // An acknowledgement echoes the command byte with 0x80 added: one of another command
    // (a late one, or another module's) completes nothing.
    const auto expected = static_cast<std::uint8_t>(pendingCommandByte_ | 0x80);
    if (replyCommand != 0 && pendingCommandByte_ != 0 && replyCommand != expected) return;
    StopWaiting();
    done.kind = pending.kind;
    done.value = pending.value;
    exchange_.pending.store(PendingCommand{pending.kind, 0, pending.value});
    CompletePendingCommand(pending);
    exchange_.pending.store(PendingCommand{});
  }
  events_.CommandFinished(done);
}

void CDeviceControl::CompletePendingCommand(const PendingCommand& pending) {
  const DeviceModel model = exchange_.deviceModel.load();
  switch (pending.kind) {
    case CommandKind::StartHorizontalCal:
    case CommandKind::StartUpwardCal:
    case CommandKind::StartDownwardCal:
      events_.CalibrationStarted(ModelInfoOf(model).page == PageKind::Vnx660);
      break;
    case CommandKind::StopCal: {
      // The reply that acknowledged it: 68 08 a c status X Y Z sum.
      const RxFrame& reply = exchange_.rxFrame;
      if (reply.bytes[4] == 0 && IsSamplingModel(model))
        events_.CalibrationResults(reply.bytes[5], reply.bytes[6], reply.bytes[7]);
      break;
    }
    case CommandKind::QueryInstallMode:
      events_.InstallModeReported(0);
      break;
    case CommandKind::SetBaud:
      // The rate that was sent: a list index in the 68 protocol, units of 600 bit/s in text.
      if (const int rate = SentBaudRate(pending.value, exchange_.protocolKind.load()); rate > 0) {
        events_.BaudRateChanged(rate);
        // A text baud change is confirmed by its follow-up, still at the old rate: reopen
        // after it. Otherwise reopening stops the reader, which may be the very thread that
        // delivered this acknowledgement and waits for it to be handled: reopen once that
        // is done.
        if (IsFollowUpDue()) {
          reopenRateAfterFollowUp_ = rate;
        } else {
          reopenPosted_ = true;
          ui_.Loop().Post([this, rate] {
            reopenPosted_ = false;
            ReopenAtBaud(rate);
          });
        }
      }
      break;
    case CommandKind::SetAddress:
      exchange_.deviceAddress = static_cast<std::uint8_t>(pending.value & 0xFF);
      break;
    default:
      break;
  }
}

void CDeviceControl::ReopenAtBaud(int baudRate) {
  if (!device_.portOpen) return;
  LineSettings line = device_.lineSettings;
  line.baudRate = baudRate;
  ReopenPort(line);
}

void CDeviceControl::StartTimer(int id, int periodMs, void (CDeviceControl::*onTick)()) {
  ui_.Loop().StartTimer({this, id}, Ms(periodMs), [this, onTick] { (this->*onTick)(); });
}

void CDeviceControl::StopTimer(int id) { ui_.Loop().StopTimer({this, id}); }

void CDeviceControl::DeclinationReceived(const std::string& text) {
  events_.DeclinationReceived(text);
}

void CDeviceControl::SampleCountReceived(const std::string& text) {
  events_.SampleCountReceived(text);
}

void CDeviceControl::InstallModeReported(int entry) { events_.InstallModeReported(entry); }

void CDeviceControl::ReadingAccepted() {
  if (IsProbing()) ++probeReadings_;
  events_.ReadingAccepted();
}

}  // namespace orvane
