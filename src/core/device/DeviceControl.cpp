/*
 * Receives the device stack's UI-thread messages and hands each to the send path, the waiting
 * command or the events. It also runs the connection: open, reopen at new line settings, close and
 * shutdown. The constructor builds the parts in their declared order, so each gets only parts
 * already built. The codec posts its frames back as WM_TX_SEND, the follow-ups write through the
 * send path, and the baud reopen waits on the follow-ups and calls ReopenAtBaud. Closing and
 * reopening clear the queued sends, the follow-ups and any waiting reopen.
 */
#include "core/device/DeviceControl.h"

#include "core/device/UiMessages.h"
#include "core/runtime/UiThreadCheck.h"
#include "core/serial/SerialMessages.h"

namespace orvane {

namespace {

// Handed to the polling switch together with "off" whenever the port closes.
constexpr int kPollPeriodStoppedMs = 1000;

}  // namespace

CDeviceControl::CDeviceControl(ExchangeState& exchange, DeviceState& device, CUiThread& ui,
                               CSerialLink& link, CReceiveDispatcher& receive,
                               CPollingThread& poller, CDeviceEvents& events)
    : exchange_(exchange),
      device_(device),
      ui_(ui),
      link_(link),
      receive_(receive),
      poller_(poller),
      events_(events),
      codec_(exchange, [&ui](const TxBuffer& message, std::intptr_t tag) { uimsg::SendTx(ui, message, tag); }),
      sendPath_(exchange, device, ui.Loop(), link, receive, poller),
      followUps_(ui.Loop(), sendPath_),
      reopen_(ui.Loop(), followUps_, [this](int baudRate) { ReopenAtBaud(baudRate); }),
      awaited_(exchange, device, ui.Loop(), sendPath_, followUps_, reopen_, events),
      polling_(device, poller, sendPath_, events),
      probe_(exchange, device, ui.Loop(), receive, codec_, polling_, events) {}

std::intptr_t CDeviceControl::HandleMessage(UiMessage msg, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
  switch (msg) {
    // The frames the codec's callback posted in the constructor, with their tag, go through the
    // send path.
    case WM_TX_SEND: {
      const uimsg::TxPayload tx = uimsg::UnpackTx(wParam, lParam);
      sendPath_.TransmitTxBuffer(tx.buffer, tx.tag);
      return 0;
    }
    case WM_COMMAND_DONE: {
      const uimsg::CommandDonePayload done = uimsg::UnpackCommandDone(wParam, lParam);
      awaited_.OnCommandDone(done.command, done.reply);
      return 0;
    }
    case WM_REPEAT_PENDING:
      awaited_.RepeatPending(lParam);
      return 0;
    case WM_MISCOUNT:
      events_.Miscount(receive_.missCount);
      return 0;
    case WM_TX_DONE:
      sendPath_.SendQueued();
      return 0;
    case WM_LINK_LOST:
      // Only the port still open: a report of one closed or replaced since changes nothing.
      if (device_.portOpen && static_cast<int>(wParam) == device_.lineSettings.portNumber) {
        // ClosePort runs before LinkLost, so PortClosed reaches the events first.
        ClosePort();
        events_.LinkLost();
      }
      return 0;
    default:
      return 0;
  }
}

// The flag makes a second call do nothing; the poller stops before the port closes, and the link
// is closed whether or not the state says a port is open.
void CDeviceControl::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  poller_.Stop();
  if (device_.portOpen) ClosePort();
  else link_.Close();
}

bool CDeviceControl::OpenPort(const LineSettings& line) {
  ExpectUiThread(ui_);
  device_.lineSettings = line;
  if (!link_.Open(line)) return false;
  // The receive side and rxState are reset before the reader starts, so no partial message from an
  // earlier connection is carried into this one.
  receive_.CutOffMessage();
  exchange_.rxState = RxState::Idle;
  link_.StartReader();
  device_.portOpen = true;
  events_.PortOpened();
  return true;
}

bool CDeviceControl::ReopenPort(const LineSettings& line) {
  ExpectUiThread(ui_);
  device_.lineSettings = line;
  sendPath_.Clear();
  followUps_.Clear();
  reopen_.Cancel();  // it waited for the follow-ups just dropped
  link_.Close();
  if (link_.Open(line)) {
    link_.StartReader();
    return true;
  }
  // The reason is read first; ClosePort then reports PortClosed before ReopenFailed.
  const std::string failure = link_.LastOpenFailure();
  ClosePort();
  events_.ReopenFailed(failure);
  return false;
}

void CDeviceControl::ClosePort() {
  ExpectUiThread(ui_);
  receive_.ResetForPortClose();
  link_.Close();
  device_.portOpen = false;
  // Nothing of this connection may reach the next one.
  sendPath_.Clear();
  followUps_.Clear();
  reopen_.Cancel();
  polling_.Set(false, kPollPeriodStoppedMs);
  awaited_.EndWithPortLost();
  events_.PortClosed();
}

// Reached through the baud reopen, possibly after the port closed, which is why it checks
// portOpen; only the rate changes, so port number and parity stay.
void CDeviceControl::ReopenAtBaud(int baudRate) {
  if (!device_.portOpen) return;
  LineSettings line = device_.lineSettings;
  line.baudRate = baudRate;
  ReopenPort(line);
}

Refusal CDeviceControl::CheckAddress(std::optional<int> address) {
  // Example: 0 and 255 pass, while 256, -1 or no value give BadAddress.
  return address && *address >= 0 && *address <= 255 ? Refusal::None : Refusal::BadAddress;
}

Outcome CDeviceControl::UseAddress(std::optional<int> address) {
  if (const Refusal why = CheckAddress(address); why != Refusal::None) return Outcome::Refused(why);
  exchange_.deviceAddress = static_cast<std::uint8_t>(*address);
  return Outcome::Sent();
}

bool CDeviceControl::HasWorkDue() const {
  return sendPath_.HasWorkDue() || followUps_.IsDue() || reopen_.IsDue() || awaited_.IsWaiting();
}

}  // namespace orvane
