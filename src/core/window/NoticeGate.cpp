/*
 * Decides for each notice whether to show, replace or drop it, checking the one open no-answer
 * notice and the success flag; Closed compares tickets, so closing a notice already replaced
 * leaves its successor recorded.
 */
#include "core/window/NoticeGate.h"

namespace orvane {

CNoticeGate::Action CNoticeGate::NoAnswer(const std::string& text) const {
  if (!open_) return Action::Show;
  return open_->text == text ? Action::Drop : Action::Replace;
}

CNoticeGate::Action CNoticeGate::Success(CommandKind kind) const {
  if (successShown_) return Action::Drop;
  if (open_ && (open_->kind == kind || kind == CommandKind::None)) return Action::Drop;
  return Action::Show;
}

int CNoticeGate::Opened(CommandKind kind, const std::string& text) {
  open_ = Open{nextTicket_, kind, text};
  return nextTicket_++;
}

void CNoticeGate::Closed(int ticket) {
  if (open_ && open_->ticket == ticket) open_.reset();
}

}  // namespace orvane
