#pragma once
// What orvane-cli tells its caller: results on standard output, failures and progress on
// standard error — as text lines, or with --json as JSON objects a script can parse.

#include <chrono>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace orvane::cli {

/// An ISO 8601 UTC timestamp with milliseconds: 2026-12-16T23:18:40.123Z.
std::string IsoTimestamp(std::chrono::system_clock::time_point when);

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

  /// A command that prints nothing as text has ended with `status`: with --json and status 0,
  /// {"command": command, "result": result} (acknowledged, sent). Returns `status`.
  int Completed(int status, const std::string& command, const std::string& result);

  /// A failure's words under a stable `code` (see the --help text). As text each message is
  /// one line at once; with --json they are kept for the single error object of Finish.
  void Error(const std::string& code, const std::string& message);
  /// Error, then `status` — for `return report.Fail(kExitBadRequest, "bad-value", "...")`.
  int Fail(int status, const std::string& code, const std::string& message);

  /// Traffic lines ("Tx: 68 04 …\r\n") on standard error, each after the time now:
  /// "2026-12-16T23:18:40.123Z Tx: 68 04 …", or with --json
  /// {"time": …, "direction": "Tx", "data": "68 04 …"}.
  void Traffic(const std::string& lines);

  /// A progress line for a person on standard error; nothing with --json.
  void Info(const std::string& text);

  /// Ends the run: with --json and a status other than 0, the one error object
  /// {"error": code, "message": text, "status": N} on standard error. Returns `status`.
  int Finish(int status);

 private:
  bool json_;
  std::ostream& out_;
  std::ostream& err_;
  std::string code_;     // the first failure's code
  std::string message_;  // every failure's words, one per line
};

}  // namespace orvane::cli
