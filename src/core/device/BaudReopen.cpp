#include "core/device/BaudReopen.h"

#include <utility>

namespace orvane {

namespace {

// Numbered as the original design's timers of the device control.
constexpr int TIMER_REOPEN = 7;  // one-shot: reopen once the follow-up is written
constexpr Ms kReopenAfterWrite{100};  // the follow-up's 13 bytes take 27 ms at 4800 bit/s

}  // namespace

CBaudReopen::CBaudReopen(CEventLoop& loop, CTextFollowUps& followUps, Reopen reopen)
    : loop_(loop), followUps_(followUps), reopen_(std::move(reopen)) {
  followUps_.OnAllSent([this] { OnFollowUpsSent(); });
}

CBaudReopen::~CBaudReopen() { loop_.StopTimer({this, TIMER_REOPEN}); }

void CBaudReopen::AfterAcknowledgement(int baudRate) {
  // A text baud change is confirmed by its follow-up, still at the old rate.
  if (followUps_.IsDue()) {
    rateAfterFollowUps_ = baudRate;
    return;
  }
  posted_ = true;
  loop_.Post([self = std::weak_ptr(self_), baudRate] {
    const auto alive = self.lock();
    if (!alive) return;
    CBaudReopen& reopen = **alive;
    reopen.posted_ = false;
    reopen.reopen_(baudRate);
  });
}

void CBaudReopen::Cancel() {
  rateAfterFollowUps_ = 0;
  loop_.StopTimer({this, TIMER_REOPEN});
}

void CBaudReopen::OnFollowUpsSent() {
  if (rateAfterFollowUps_ != 0)
    loop_.StartTimer({this, TIMER_REOPEN}, kReopenAfterWrite, [this] { OnTimer(); });
}

void CBaudReopen::OnTimer() {
  loop_.StopTimer({this, TIMER_REOPEN});
  const int rate = std::exchange(rateAfterFollowUps_, 0);
  if (rate != 0) reopen_(rate);
}

}  // namespace orvane
