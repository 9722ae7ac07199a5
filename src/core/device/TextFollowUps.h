#pragma once
// "#F33.6=1", which the text protocol wants 500 ms after a baud or installation setting (and
// after each repeat of one). Each setting gets its own; they go out through the send path as
// follow-ups, which a full queue never refuses.

#include <deque>
#include <functional>

#include "core/device/SendPath.h"
#include "core/runtime/EventLoop.h"

namespace orvane {

class CTextFollowUps {
 public:
  /// UI thread only, like everything below.
  CTextFollowUps(CEventLoop& loop, CSendPath& sendPath) : loop_(loop), sendPath_(sendPath) {}
  ~CTextFollowUps();
  CTextFollowUps(const CTextFollowUps&) = delete;
  CTextFollowUps& operator=(const CTextFollowUps&) = delete;

  /// One more "#F33.6=1", 500 ms from now.
  void Schedule();
  bool IsDue() const { return !due_.empty(); }
  /// Those not sent yet are dropped (the connection closes or reopens).
  void Clear();
  /// Runs each time the last one due has been handed to the send path.
  void OnAllSent(std::function<void()> handler) { onAllSent_ = std::move(handler); }

 private:
  void OnTimer();

  CEventLoop& loop_;
  CSendPath& sendPath_;
  std::deque<Ms> due_;  // when each scheduled one goes out, in order
  std::function<void()> onAllSent_;
};

}  // namespace orvane
