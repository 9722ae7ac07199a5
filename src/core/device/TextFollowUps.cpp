/*
 * Sends one text follow-up sentence for each Schedule call, 500 ms after that call, through a
 * single one-shot timer that is re-armed for the next due time.
 */
#include "core/device/TextFollowUps.h"

#include <algorithm>

#include "core/protocol/TextCodec.h"

namespace orvane {

namespace {

// Numbered as the original design's timers of the device control.
constexpr int TIMER_TEXT_FOLLOW_UP = 5;  // one-shot, until the next one due
constexpr Ms kFollowUpDelay{500};

}  // namespace

CTextFollowUps::~CTextFollowUps() { loop_.StopTimer({this, TIMER_TEXT_FOLLOW_UP}); }

void CTextFollowUps::Schedule() {
  due_.push_back(loop_.Clock().Now() + kFollowUpDelay);
  // Only the first pending follow-up starts the timer; later ones wait in order, and OnTimer arms
  // the timer again.
  if (due_.size() == 1)
    loop_.StartTimer({this, TIMER_TEXT_FOLLOW_UP}, kFollowUpDelay, [this] { OnTimer(); });
}

void CTextFollowUps::Clear() {
  due_.clear();
  loop_.StopTimer({this, TIMER_TEXT_FOLLOW_UP});
}

void CTextFollowUps::OnTimer() {
  loop_.StopTimer({this, TIMER_TEXT_FOLLOW_UP});
  if (due_.empty()) return;
  due_.pop_front();
  const auto followUp = TextQueryCommand(CommandKind::TextCalFollowUp);
  TxBuffer message;
  if (BuildTextCommand(message, followUp->textTemplate, followUp->value))
    sendPath_.SendInOrder(message, CSendPath::Origin::FollowUp);
  if (!due_.empty()) {
    // Waits until the next due time, at least 1 ms, so a time already past still fires on the next
    // timer.
    const Ms wait = std::max(Ms(1), due_.front() - loop_.Clock().Now());
    loop_.StartTimer({this, TIMER_TEXT_FOLLOW_UP}, wait, [this] { OnTimer(); });
  } else if (onAllSent_) {
    onAllSent_();
  }
}

}  // namespace orvane
