/*
 * Appends timestamped lines to the unit's log and flushes each one. Traffic is buffered until a
 * newline arrives. Each complete line loses its trailing carriage returns and spaces, and empty
 * lines are dropped. Flush writes any leftover fragment.
 */
#include "core/plan/UnitLog.h"

#include "core/plan/TestRecord.h"

namespace orvane::plan {

CUnitLog::CUnitLog(const std::string& path) : out_(path, std::ios::app | std::ios::binary) {}

void CUnitLog::Line(const std::string& text) {
  if (!out_.is_open()) return;
  out_ << UtcNowText() << ' ' << text << '\n';
  out_.flush();
}

void CUnitLog::Traffic(const std::string& text) {
  partial_ += text;
  std::size_t from = 0;
  for (std::size_t end; (end = partial_.find('\n', from)) != std::string::npos; from = end + 1) {
    std::string line = partial_.substr(from, end - from);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) Line(line);
  }
  // "ab\r\ncd" logs "ab" and keeps "cd" for the next call.
  partial_.erase(0, from);
}

void CUnitLog::Flush() {
  if (partial_.empty()) return;
  Line(partial_);
  partial_.clear();
}

}  // namespace orvane::plan
