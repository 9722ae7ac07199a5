#pragma once
// One no-answer notice at a time. A message box waits for the user while the module goes
// on not answering; each further notice replaces the one shown (or, with the same words, is
// not shown again). A success does not open over the no-answer box of its command, nor
// does a late acknowledgement that completes nothing (it answers a command given up on),
// nor a second success over the first. UI thread only.

#include <optional>
#include <string>

#include "core/protocol/ProtocolTypes.h"

namespace orvane {

class CNoticeGate {
 public:
  enum class Action {
    Show,     // nothing of this kind is shown: show it
    Replace,  // close the no-answer notice shown (OpenText), then show this one
    Drop,     // the notice shown already says it
  };

  /// A no-answer notice with `text` is about to be shown.
  Action NoAnswer(const std::string& text) const;
  /// A success notice for `kind` (None: an acknowledgement nothing waited for) is about to
  /// be shown; Show or Drop.
  Action Success(CommandKind kind) const;
  /// The success notice is shown now, and was closed.
  void SuccessOpened() { successShown_ = true; }
  void SuccessClosed() { successShown_ = false; }

  /// The no-answer notice for `kind` is shown now; returns its ticket for Closed.
  int Opened(CommandKind kind, const std::string& text);
  /// The notice of `ticket` was closed (by the user, or replaced).
  void Closed(int ticket);
  /// The text of the no-answer notice shown; empty when there is none.
  std::string OpenText() const { return open_ ? open_->text : std::string(); }

 private:
  struct Open {
    int ticket;
    CommandKind kind;
    std::string text;
  };
  std::optional<Open> open_;
  bool successShown_ = false;
  int nextTicket_ = 1;
};

}  // namespace orvane
