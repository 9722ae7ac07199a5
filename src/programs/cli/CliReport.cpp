#include "CliReport.h"

#include <ctime>
#include <ostream>

#include "CliOptions.h"

namespace orvane::cli {

std::string IsoTimestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms % 1000));
  return text;
}

CCliReport::CCliReport(bool json, std::ostream& out, std::ostream& err)
    : json_(json), out_(out), err_(err) {}

bool CCliReport::Result(const nlohmann::json& object, const std::string& text) {
  if (json_)
    out_ << object.dump() << '\n';
  else
    out_ << text << '\n';
  out_.flush();
  return static_cast<bool>(out_);
}

int CCliReport::Completed(int status, const std::string& command, const std::string& result) {
  if (json_ && status == kExitDone) Result({{"command", command}, {"result", result}}, "");
  return status;
}

void CCliReport::Error(const std::string& code, const std::string& message) {
  if (!json_) {
    err_ << message << '\n';
    err_.flush();
    return;
  }
  if (code_.empty()) code_ = code;
  if (!message_.empty()) message_ += '\n';
  message_ += message;
}

int CCliReport::Fail(int status, const std::string& code, const std::string& message) {
  Error(code, message);
  return status;
}

void CCliReport::Info(const std::string& text) {
  if (json_) return;
  err_ << text << '\n';
  err_.flush();
}

int CCliReport::Finish(int status) {
  if (!json_ || status == kExitDone) return status;
  static const char* const kByStatus[] = {"", "no-answer", "bad-request", "port-failed"};
  const std::string code =
      !code_.empty() ? code_ : (status > 0 && status < 4 ? kByStatus[status] : "failed");
  const nlohmann::json error = {{"error", code}, {"message", message_}, {"status", status}};
  err_ << error.dump() << '\n';
  err_.flush();
  return status;
}

}  // namespace orvane::cli
