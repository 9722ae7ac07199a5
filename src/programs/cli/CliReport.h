#pragma once
// What orvane-cli tells its caller: results on standard output, failures and progress on
// standard error — as text lines, or with --json as JSON objects a script can parse.

#include <chrono>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "CommandResult.h"

namespace orvane::cli {

/// An ISO 8601 UTC timestamp with milliseconds: 2026-12-16T23:18:40.123Z.
std::string IsoTimestamp(std::chrono::system_clock::time_point when);

/// A number as short as it can be written and read back: 3, 0.5, -12.36.
std::string NumberText(double value);

/// The whole lines at the front of `log` (each ending in '\n'), taken out of it. What follows
/// the last line end stays for a later call (a frame whose rest has not come yet), unless it
/// has grown to `longest` characters.
std::string TakeWholeLines(std::string& log, std::size_t longest);

class CCliReport {
 public:
  CCliReport(bool json, std::ostream& out, std::ostream& err);

  bool Json() const { return json_; }
  std::ostream& Out() { return out_; }
  std::ostream& Err() { return err_; }

  /// One result: `object` as one line of JSON with --json, otherwise `text` (a newline is
  /// added). False when standard output could not take it.
  bool Result(const nlohmann::json& object, const std::string& text);

  /// A command that prints nothing as text has ended with `result`: with --json and Done,
  /// {"command": command, "result": word} (acknowledged, sent). Returns `result`.
  CommandResult Completed(CommandResult result, const std::string& command, const std::string& word);

  /// A line of a failure's words. As text it is printed at once; with --json the lines are
  /// kept for the single error object of Finish.
  void Error(const std::string& message);
  /// Error, then `result` — for `return report.Fail(CommandResult::BadValue, "...")`.
  CommandResult Fail(CommandResult result, const std::string& message);

  /// Traffic lines ("Tx: 68 04 …\r\n") on standard error, each after the time now:
  /// "2026-12-16T23:18:40.123Z Tx: 68 04 …", or with --json
  /// {"time": …, "direction": "Tx", "data": "68 04 …"}.
  void Traffic(const std::string& lines);

  /// A progress line for a person on standard error; nothing with --json.
  void Info(const std::string& text);

  /// Ends the run: a result other than Done that nothing has explained yet gets the words of
  /// the result table; with --json, the one error object {"error": code, "message": text,
  /// "status": N} on standard error, code and status from that table. Returns the exit status.
  int Finish(CommandResult result);

 private:
  bool json_;
  std::ostream& out_;
  std::ostream& err_;
  std::string message_;  // every failure's words, one per line
  bool said_ = false;    // a failure's words were given
};

}  // namespace orvane::cli
