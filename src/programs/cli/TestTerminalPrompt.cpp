/*
 * Serves the terminal operator: requests go to the report's error stream, stdin is polled without
 * blocking for an answer, and an answer is one line read and discarded.
 */
#include "TestTerminalPrompt.h"

#include <poll.h>
#include <unistd.h>

#include <iostream>
#include <ostream>
#include <string>

namespace orvane::cli {

void CTestTerminalPrompt::Ask(const std::string& request) { report_.Err() << request << std::endl; }

bool CTestTerminalPrompt::AnswerWaiting() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  // A zero timeout makes poll return at once; hangup and error count as waiting so the end of
  // input is noticed.
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

bool CTestTerminalPrompt::TakeAnswer() {
  std::string line;
  // The line's text is ignored; the result is false at end of input or on a read error.
  return static_cast<bool>(std::getline(std::cin, line));
}

}  // namespace orvane::cli
