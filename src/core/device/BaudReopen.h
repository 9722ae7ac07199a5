#pragma once
// The reopen at a new baud rate once the module has acknowledged it. Not from inside the
// acknowledgement's handling: that may run within the serial reader's hand-over of a chunk,
// and reopening stops the reader, which waits for that hand-over. So the reopen is posted —
// or, in the text protocol, waits until the setting's "#F33.6=1" has gone out at the old
// rate, and 100 ms more for it to leave the wire.

#include <functional>
#include <memory>

#include "core/device/TextFollowUps.h"
#include "core/runtime/EventLoop.h"

namespace orvane {

class CBaudReopen {
 public:
  /// Reopens the port at a baud rate (the device control's).
  using Reopen = std::function<void(int baudRate)>;

  /// UI thread only, like everything below.
  CBaudReopen(CEventLoop& loop, CTextFollowUps& followUps, Reopen reopen);
  ~CBaudReopen();
  CBaudReopen(const CBaudReopen&) = delete;
  CBaudReopen& operator=(const CBaudReopen&) = delete;

  /// The module took `baudRate`: reopen at it as soon as that is safe.
  void AfterAcknowledgement(int baudRate);
  /// A reopen is still to come.
  bool IsDue() const { return rateAfterFollowUps_ != 0 || posted_; }
  /// The connection closed or changed its line: a reopen waiting for its follow-ups will
  /// not come.
  void Cancel();

 private:
  void OnFollowUpsSent();
  void OnTimer();

  CEventLoop& loop_;
  CTextFollowUps& followUps_;
  Reopen reopen_;
  int rateAfterFollowUps_ = 0;  // a text baud change waits for its follow-up
  bool posted_ = false;         // a reopen is on its way through the loop
  // The posted reopen holds this weakly: once the stack is gone it does nothing.
  std::shared_ptr<CBaudReopen*> self_ = std::make_shared<CBaudReopen*>(this);
};

}  // namespace orvane
