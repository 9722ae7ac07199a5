#pragma once
// The operator of orvane-cli test at the terminal: asked on standard error, answering with
// Enter on standard input; told the run's progress on standard error. With --no-prompt
// nobody answers and the plan's waits stand in.

#include "CliReport.h"
#include "core/plan/OperatorPrompt.h"

namespace orvane::cli {

class CTestTerminalPrompt final : public plan::COperatorPrompt {
 public:
  CTestTerminalPrompt(CCliReport& report, bool attended) : report_(report), attended_(attended) {}

  bool Attended() const override { return attended_; }
  void Ask(const std::string& request) override;
  /// Standard input has a line (or its end) to read.
  bool AnswerWaiting() override;
  bool TakeAnswer() override;
  void Tell(const std::string& line) override { report_.Info(line); }

 private:
  CCliReport& report_;
  bool attended_;
};

}  // namespace orvane::cli
