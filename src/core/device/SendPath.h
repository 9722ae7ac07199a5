#pragma once
// The one send path every message leaves through, and the clicks' queue. One message is on
// its way to the wire at a time; while polling runs, a reply awaited (or a message coming
// in) holds the next one back until it ends or its 300 ms are up. A click that meets a busy
// send path waits in the queue, in order; a message of the polling thread is dropped
// instead, for the thread sends again at its next round.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "core/device/DeviceState.h"
#include "core/device/PollingThread.h"
#include "core/device/ReceiveDispatcher.h"
#include "core/protocol/ExchangeState.h"
#include "core/runtime/EventLoop.h"
#include "core/serial/SerialLink.h"

namespace orvane {

class CSendPath {
 public:
  /// Who handed a message to the send path.
  enum class Origin { Click, Repeat, FollowUp };

  static constexpr std::size_t kClickQueueSize = 16;

  /// Everything given must outlive this object. UI thread only, like everything below.
  CSendPath(ExchangeState& exchange, const DeviceState& device, CEventLoop& loop,
            CSerialLink& link, CReceiveDispatcher& receive, const CPollingThread& poller);
  ~CSendPath();
  CSendPath(const CSendPath&) = delete;
  CSendPath& operator=(const CSendPath&) = delete;

  /// WM_TX_SEND. A message of the polling thread (`tag` ≠ 0) is dropped while the send path
  /// is busy and when it is stale (built in an earlier running period). Any other message —
  /// built by a click — is never dropped while the port is open: it waits in order behind
  /// the earlier ones.
  void TransmitTxBuffer(const TxBuffer& buffer, std::intptr_t tag);
  /// Transmits at once when the send path is free and nothing waits before it, else queues.
  /// A repeat or a follow-up waits even in a full queue; a repeat already queued is not
  /// queued twice.
  void SendInOrder(const TxBuffer& buffer, Origin origin);
  /// Sends what the clicks' queue holds while the send path is free: after a write is over
  /// (WM_TX_DONE), a chunk received, the reply timeout, polling stopped.
  void SendQueued();

  /// The operations refuse a click (Refusal::Busy) rather than lose it in a full queue.
  bool QueueFull() const { return clickQueue_.size() >= kClickQueueSize; }
  std::size_t QueuedClicks() const { return clickQueue_.size(); }
  /// What the last click handed over: the message a command that waits is repeated as.
  const TxBuffer& LastClickMessage() const { return lastClickMessage_; }
  /// A queued message, or a write not on the wire yet.
  bool HasWorkDue() const { return !clickQueue_.empty() || WriteInFlight(); }
  /// Nothing of this connection may reach the next one: the queue is emptied and the
  /// writes handed over are forgotten (the link drops them with the port).
  void Clear();

 private:
  bool Busy() const;
  /// The last message handed to the link is not on the wire yet.
  bool WriteInFlight() const;
  void Transmit(const TxBuffer& buffer);
  void OnReplyTimeout();

  ExchangeState& exchange_;
  const DeviceState& device_;
  CEventLoop& loop_;
  CSerialLink& link_;
  CReceiveDispatcher& receive_;
  const CPollingThread& poller_;
  std::deque<TxBuffer> clickQueue_;
  TxBuffer lastClickMessage_;
  std::uint64_t lastWriteId_ = 0;  // the link's id of the message handed over last
};

}  // namespace orvane
