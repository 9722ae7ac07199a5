#pragma once
// The operator at the station: asked to turn the unit and to say when it is there, and told
// how the run goes. The command-line tool asks on the terminal; a window can ask in a box.

#include <string>

namespace orvane::plan {

class COperatorPrompt {
 public:
  virtual ~COperatorPrompt() = default;

  /// Someone answers: false for a station that runs unattended, where a fixed wait stands for
  /// the answer.
  virtual bool Attended() const = 0;
  /// Asks the operator to do `request` and confirm.
  virtual void Ask(const std::string& request) = 0;
  /// The operator has answered (or gone): polled while the exchange runs on.
  virtual bool AnswerWaiting() = 0;
  /// Takes the answer; false when the operator has gone (the input ended).
  virtual bool TakeAnswer() = 0;
  /// A line of the run's progress.
  virtual void Tell(const std::string& line) = 0;
};

}  // namespace orvane::plan
