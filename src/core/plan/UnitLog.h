#pragma once
// The unit's log: what happened to one unit, run after run, with the time of each line.

#include <fstream>
#include <string>

namespace orvane::plan {

/// The unit's log: lines appended with their UTC time, kept across runs of the same unit.
class CUnitLog {
 public:
  /// Appends to `path`; IsOpen() tells whether it could be opened.
  explicit CUnitLog(const std::string& path);
  bool IsOpen() const { return out_.is_open() && static_cast<bool>(out_); }
  void Line(const std::string& text);
  /// Traffic text as the exchange logs it ("Tx: ...\r\n", "Rx: ...\r\n"): each complete line
  /// is written with the time it is handed over (the runner hands it over within the event
  /// that logged it); an unfinished one waits for its end.
  void Traffic(const std::string& text);
  /// Writes an unfinished traffic line too.
  void Flush();

 private:
  std::ofstream out_;
  std::string partial_;
};

}  // namespace orvane::plan
