#include "core/device/AwaitedCommand.h"

#include "core/device/ModuleBaud.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/ModelTable.h"

namespace orvane {

namespace {

// Numbered as the original design's timers of the device control.
constexpr int TIMER_WAITING = 6;    // each second a command waits: repeat, or give up
constexpr int TIMER_NO_ANSWER = 8;  // one-shot: the waiting command's time is up
constexpr Ms kRepeatPeriod{1000};

}  // namespace

CAwaitedCommand::CAwaitedCommand(ExchangeState& exchange, const DeviceState& device,
                                 CEventLoop& loop, CSendPath& sendPath, CTextFollowUps& followUps,
                                 CBaudReopen& reopen, CDeviceEvents& events)
    : exchange_(exchange),
      device_(device),
      loop_(loop),
      sendPath_(sendPath),
      followUps_(followUps),
      reopen_(reopen),
      events_(events) {}

CAwaitedCommand::~CAwaitedCommand() { StopWaiting(); }

void CAwaitedCommand::RecordPending(CommandKind kind, std::uint16_t value) {
  PendingCommand pending;
  pending.kind = kind;
  pending.state = kind == CommandKind::None ? 0 : 1;
  pending.value = value;
  exchange_.pending.store(pending);
  if (kind == CommandKind::None) {
    StopWaiting();
    return;
  }
  pendingMessage_ = sendPath_.LastClickMessage();
  const bool frame68 = pendingMessage_.length > 3 && pendingMessage_.bytes[0] == kFrameStart;
  pendingCommandByte_ = frame68 ? pendingMessage_.bytes[3] : 0;
  pendingFollowUp_ = !frame68 && (kind == CommandKind::SetBaud || kind == CommandKind::SetInstallMode);
  noAnswerAt_ = loop_.Clock().Now() + noAnswerLimit_;
  loop_.StartTimer({this, TIMER_WAITING}, kRepeatPeriod, [this] { OnWaitingTimer(); });
  loop_.StartTimer({this, TIMER_NO_ANSWER}, noAnswerLimit_, [this] { OnNoAnswer(); });
}

void CAwaitedCommand::RepeatPending(std::intptr_t tag) {
  if (!IsWaiting() || pendingMessage_.length == 0) return;
  if (tag == 0) sendPath_.SendInOrder(pendingMessage_, CSendPath::Origin::Repeat);
  else sendPath_.TransmitTxBuffer(pendingMessage_, tag);
  if (pendingFollowUp_) followUps_.Schedule();
}

void CAwaitedCommand::OnWaitingTimer() {
  if (!IsWaiting()) {  // a reply with a value cleared it
    StopWaiting();
    return;
  }
  // While polling runs, the polling thread repeats it at its own pace; none when the time
  // is up at this very moment.
  if (!device_.pollingActive && loop_.Clock().Now() < noAnswerAt_) RepeatPending(0);
}

void CAwaitedCommand::OnNoAnswer() {
  StopWaiting();
  const PendingCommand pending = exchange_.pending.load();
  if (pending.state == 0) return;
  exchange_.pending.store(PendingCommand{});
  events_.CommandFinished({pending.kind, pending.value, Completion::NoAnswer});
}

void CAwaitedCommand::StopWaiting() {
  loop_.StopTimer({this, TIMER_WAITING});
  loop_.StopTimer({this, TIMER_NO_ANSWER});
}

void CAwaitedCommand::EndWithPortLost() {
  const PendingCommand pending = exchange_.pending.load();
  StopWaiting();
  if (pending.state != 0) events_.CommandFinished({pending.kind, pending.value, Completion::PortLost});
}

void CAwaitedCommand::OnCommandDone(std::uint8_t replyCommand, const Reply68* reply) {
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
    CompletePendingCommand(pending, reply);
    exchange_.pending.store(PendingCommand{});
  }
  events_.CommandFinished(done);
}

void CAwaitedCommand::CompletePendingCommand(const PendingCommand& pending, const Reply68* reply) {
  const DeviceModel model = exchange_.deviceModel.load();
  switch (pending.kind) {
    case CommandKind::StartHorizontalCal:
    case CommandKind::StartUpwardCal:
    case CommandKind::StartDownwardCal:
      events_.CalibrationStarted(ModelInfoOf(model).page == PageKind::Vnx660);
      break;
    case CommandKind::StopCal:
      // The reply that acknowledged it: 68 08 a c status X Y Z sum. Only that one carries
      // results; any other acknowledgement has none to show.
      if (reply && reply->length == kLengthAckWithData && reply->data[0] == 0 && IsSamplingModel(model))
        events_.CalibrationResults(reply->data[1], reply->data[2], reply->data[3]);
      break;
    case CommandKind::QueryInstallMode:
      events_.InstallModeReported(0);
      break;
    case CommandKind::SetBaud:
      // The rate that was sent: a list index in the 68 protocol, units of 600 bit/s in text.
      if (const int rate = SentBaudRate(pending.value, exchange_.protocolKind.load()); rate > 0) {
        events_.BaudRateChanged(rate);
        reopen_.AfterAcknowledgement(rate);
      }
      break;
    case CommandKind::SetAddress:
      exchange_.deviceAddress = static_cast<std::uint8_t>(pending.value & 0xFF);
      break;
    default:
      break;
  }
}

}  // namespace orvane
