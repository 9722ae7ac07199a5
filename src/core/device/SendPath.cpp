#include "core/device/SendPath.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace orvane {

namespace {

// Numbered as the main window's timer of the original design.
constexpr int TIMER_RX_TIMEOUT = 3;  // one-shot, after each transmission
constexpr Ms kReplyTimeout{300};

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

bool SameMessage(const TxBuffer& a, const TxBuffer& b) {
  return a.length == b.length && std::equal(a.bytes.begin(), a.bytes.begin() + a.length, b.bytes.begin());
}

}  // namespace

CSendPath::CSendPath(ExchangeState& exchange, const DeviceState& device, CEventLoop& loop,
                     CSerialLink& link, CReceiveDispatcher& receive, const CPollingThread& poller)
    : exchange_(exchange), device_(device), loop_(loop), link_(link), receive_(receive), poller_(poller) {}

CSendPath::~CSendPath() { loop_.StopTimer({this, TIMER_RX_TIMEOUT}); }

void CSendPath::TransmitTxBuffer(const TxBuffer& buffer, std::intptr_t tag) {
  if (tag == 0) {
    lastClickMessage_ = buffer;
    SendInOrder(buffer, Origin::Click);
    return;
  }
  if (!device_.portOpen || Busy()) return;
  // Built by the polling thread before it was paused: nothing polls after Stop.
  if (!device_.pollingActive || tag != poller_.Generation()) return;
  Transmit(buffer);
}

void CSendPath::SendInOrder(const TxBuffer& buffer, Origin origin) {
  if (!device_.portOpen) return;
  if (Busy() || !clickQueue_.empty()) {
    if (origin == Origin::Click && QueueFull()) return;
    const auto same = [&](const TxBuffer& queued) { return SameMessage(queued, buffer); };
    if (origin == Origin::Repeat && std::any_of(clickQueue_.begin(), clickQueue_.end(), same)) return;
    clickQueue_.push_back(buffer);
    return;
  }
  Transmit(buffer);
}

void CSendPath::SendQueued() {
  while (!clickQueue_.empty() && device_.portOpen && !Busy()) {
    const TxBuffer next = clickQueue_.front();
    clickQueue_.pop_front();
    Transmit(next);
  }
}

void CSendPath::Clear() {
  clickQueue_.clear();
  lastWriteId_ = 0;
}

bool CSendPath::Busy() const {
  // One message at a time: a request the reader has not written yet would be replaced.
  if (WriteInFlight()) return true;
  return device_.pollingActive &&
         (exchange_.rxState == RxState::AwaitingReply || receive_.InMessage());
}

bool CSendPath::WriteInFlight() const {
  return lastWriteId_ != 0 && link_.WritesFinished() < lastWriteId_;
}

void CSendPath::Transmit(const TxBuffer& buffer) {
  ExchangeState& x = exchange_;
  x.txBuffer = buffer;
  lastWriteId_ = link_.RequestWrite(x.txBuffer.bytes.data(), x.txBuffer.length);
  AppendTxLine(x.trafficLog, x.txBuffer, x.protocolKind.load() == ProtocolKind::Text);
  // What was coming in is no reply to this: the receive side looks for a fresh start.
  receive_.CutOffMessage();
  x.rxState = RxState::AwaitingReply;
  loop_.StartTimer({this, TIMER_RX_TIMEOUT}, kReplyTimeout, [this] { OnReplyTimeout(); });
}

void CSendPath::OnReplyTimeout() {
  loop_.StopTimer({this, TIMER_RX_TIMEOUT});
  exchange_.rxState = RxState::TimedOut;
  receive_.CutOffMessage();  // the rest of a message begun is dropped until the next start
  SendQueued();
}

}  // namespace orvane
