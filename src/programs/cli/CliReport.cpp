/*
 * Turns command outcomes into output: results go to standard output, and errors, progress and
 * traffic go to standard error, as text or as JSON. In text mode Error prints each failure line at
 * once. With --json the lines are joined in message_ until Finish writes the single error object.
 * said_ records that a failure was explained, so Finish adds the result table's words only when
 * nothing was said. Finish is meant to run once, at the end of a run.
 */
#include "CliReport.h"

#include <charconv>
#include <ctime>
#include <cstdio>
#include <ostream>

namespace orvane::cli {

std::string IsoTimestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // The milliseconds are split into whole seconds and a fraction: 1500 ms since the epoch gives
  // second 1 and ".500Z".
  const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  // strftime writes the 19 characters of date and time, and snprintf appends the 5 of ".mmmZ"
  // after them, well inside the 40-character buffer.
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms % 1000));
  return text;
}

std::string NumberText(double value) {
  char text[32];
  // to_chars without a format gives the shortest text that reads back to the same double, so 0.5
  // gives "0.5" and 3.0 gives "3".
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

CCliReport::CCliReport(bool json, std::ostream& out, std::ostream& err)
    : json_(json), out_(out), err_(err) {}

// Flushed after each result, so a script reading the pipe sees it at once.
bool CCliReport::Result(const nlohmann::json& object, const std::string& text) {
  if (json_)
    out_ << object.dump() << '\n';
  else
    out_ << text << '\n';
  out_.flush();
  return static_cast<bool>(out_);
}

CommandResult CCliReport::Completed(CommandResult result, const std::string& command,
                                     const std::string& word) {
  // In text mode nothing is printed; a failure is passed through without output, and its words
  // come from Error or Finish.
  if (json_ && result == CommandResult::Done) Result({{"command", command}, {"result", word}}, "");
  return result;
}

void CCliReport::Error(const std::string& message) {
  // Set in both modes, so Finish does not repeat a generic message after a specific one.
  said_ = true;
  if (!json_) {
    err_ << message << '\n';
    err_.flush();
    return;
  }
  if (!message_.empty()) message_ += '\n';
  message_ += message;
}

CommandResult CCliReport::Fail(CommandResult result, const std::string& message) {
  Error(message);
  return result;
}

std::string TakeWholeLines(std::string& log, std::size_t longest) {
  const std::size_t lastEnd = log.rfind('\n');
  // For "Tx: 68\r\nRx: 1" and a longest of 100, the last '\n' is at index 7, so the 8 characters
  // before the partial frame are taken and "Rx: 1" stays. A tail with no newline at all stays too,
  // until it reaches `longest` characters.
  const std::size_t take = log.size() - (lastEnd == std::string::npos ? 0 : lastEnd + 1) >= longest
                               ? log.size()
                               : (lastEnd == std::string::npos ? 0 : lastEnd + 1);
  std::string lines = log.substr(0, take);
  log.erase(0, take);
  return lines;
}

void CCliReport::Traffic(const std::string& lines) {
  if (lines.empty()) return;
  // One timestamp serves every line of this call.
  const std::string time = IsoTimestamp(std::chrono::system_clock::now());
  std::size_t begin = 0;
  while (begin < lines.size()) {
    std::size_t end = lines.find('\n', begin);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(begin, end - begin);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    begin = end + 1;
    if (line.empty()) continue;
    if (json_) {
      // A line counts as tagged when it starts with two characters and ": ": "Rx: 68 04" gives
      // direction "Rx" and data "68 04"; otherwise the direction is empty and the whole line is
      // the data.
      const bool tagged = line.size() >= 4 && line[2] == ':' && line[3] == ' ';
      err_ << nlohmann::json{{"time", time},
                             {"direction", tagged ? line.substr(0, 2) : ""},
                             {"data", tagged ? line.substr(4) : line}}
                  .dump()
           << '\n';
    } else {
      err_ << time << ' ' << line << '\n';
    }
  }
  err_.flush();
}

void CCliReport::Info(const std::string& text) {
  if (json_) return;
  err_ << text << '\n';
  err_.flush();
}

// A success prints nothing here. In text mode the failure's words were already printed by Error,
// so only the status is returned.
int CCliReport::Finish(CommandResult result) {
  const int status = ExitStatusOf(result);
  if (result == CommandResult::Done) return status;
  if (!said_) Error(std::string(RowOf(result).meaning));  // every failure says something
  if (!json_) return status;
  const nlohmann::json error = {
      {"error", ErrorCodeOf(result)}, {"message", message_}, {"status", status}};
  err_ << error.dump() << '\n';
  err_.flush();
  return status;
}

}  // namespace orvane::cli
