#include "Replay.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <sstream>

namespace orvane::sim {

namespace {

constexpr std::string_view kHeader = "Roll(\xA1\xE3),Pitch(\xA1\xE3),Yaw(\xA1\xE3),Time";
// Seconds in a day (86400); half of it separates a midnight rollover from a clock set back.
constexpr double kDay = 24 * 3600;
// A 68 frame carries three digits before the point.
constexpr double kLargestAngle = 999.99;

bool ParseAngle(std::string_view text, double& value) {
  // The field must be a bare decimal: empty, a leading plus, trailing text, infinity and NaN are
  // refused.
  if (text.empty() || text.front() == '+') return false;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && stop == end && std::isfinite(value);
}

bool ParseWhole(std::string_view text, int high, int& value) {
  // At most three digits within 0…high: minutes "5" and milliseconds "042" pass, "-1" and "1000"
  // do not.
  if (text.empty() || text.size() > 3) return false;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && stop == end && value >= 0 && value <= high;
}

/// "9:5:3'42 " → seconds of the day; false when the field is not of that form.
bool ParseTime(std::string_view text, double& seconds) {
  if (text.size() < 2 || text.back() != ' ') return false;
  text.remove_suffix(1);
  const auto c1 = text.find(':'), c2 = text.find(':', c1 + 1), mark = text.find('\'');
  if (c1 == text.npos || c2 == text.npos || mark == text.npos || !(c1 < c2 && c2 < mark)) return false;
  int h, m, s, ms;
  if (!ParseWhole(text.substr(0, c1), 23, h) || !ParseWhole(text.substr(c1 + 1, c2 - c1 - 1), 59, m) ||
      !ParseWhole(text.substr(c2 + 1, mark - c2 - 1), 59, s) ||
      !ParseWhole(text.substr(mark + 1), 999, ms))
    return false;
  // Example: "9:5:3'42 " gives 9·3600 + 5·60 + 3 + 0.042 = 32703.042 seconds.
  seconds = h * 3600.0 + m * 60.0 + s + ms / 1000.0;
  return true;
}

std::string At(std::size_t line, std::string_view why) {
  return "line " + std::to_string(line) + ": " + std::string(why);
}

}  // namespace

std::optional<ReplayScript> ParseReplay(std::string_view text, std::string& error) {
  ReplayScript script;
  double first = 0, previous = 0, dayOffset = 0;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const auto newline = text.find('\n');
    if (newline == text.npos) {
      error = At(number, "the line is cut off (no line end): not a complete row");
      return std::nullopt;
    }
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1 && line == kHeader) continue;
    // A first line that looks like a header but does not match byte for byte is refused rather
    // than read as data; any other first line is a data row.
    if (number == 1 && line.starts_with("Roll(")) {
      error = At(number, "not the header of a recording (expected \"Roll(°),Pitch(°),Yaw(°),Time\" in GBK)");
      return std::nullopt;
    }
    std::string_view fields[4];
    std::size_t count = 0;
    // count ends as the number of fields even past four, while only the first four are kept; e.g.
    // "1,2,3,4,5" gives 5 and is refused.
    for (std::string_view rest = line;; ++count) {
      const auto comma = rest.find(',');
      if (count < 4) fields[count] = rest.substr(0, comma);
      if (comma == rest.npos) {
        ++count;
        break;
      }
      rest.remove_prefix(comma + 1);
    }
    if (count != 4) {
      error = At(number, "expected four fields (roll,pitch,yaw,time), found " + std::to_string(count));
      return std::nullopt;
    }
    double angles[3];
    static const char* const kNames[] = {"roll", "pitch", "yaw"};
    for (int i = 0; i < 3; ++i) {
      if (!ParseAngle(fields[i], angles[i])) {
        error = At(number, std::string("the ") + kNames[i] + " \"" + std::string(fields[i]) + "\" is not a number");
        return std::nullopt;
      }
      if (std::fabs(angles[i]) > kLargestAngle) {
        error = At(number, std::string("the ") + kNames[i] + " " + std::string(fields[i]) +
                               " is beyond what a module sends (±999.99)");
        return std::nullopt;
      }
    }
    double time = 0;
    if (!ParseTime(fields[3], time)) {
      error = At(number, "the time \"" + std::string(fields[3]) + "\" is not of the form H:M:S'ms and a blank");
      return std::nullopt;
    }
    if (script.rows.empty()) {
      first = previous = time;
    } else if (time + dayOffset < previous) {
      // Past midnight; a small step back (the clock was set) plays at once instead.
      if (previous - (time + dayOffset) > kDay / 2) dayOffset += kDay;
    }
    const double at = std::max(previous, time + dayOffset);
    previous = at;
    // The file's roll, pitch, yaw go in as pitch, roll, yaw, the order ControlLine's attitude line
    // also fills.
    script.rows.push_back({{angles[1], angles[0], angles[2]}, at - first});
  }
  if (script.rows.empty()) {
    error = "no readings in the file";
    return std::nullopt;
  }
  // Mean spacing, e.g. 11 rows ending at 2.0 s give 0.2 s; one row, or all rows at the same time,
  // falls back to 0.1 s.
  if (script.rows.size() > 1) script.loopGap = script.rows.back().at / static_cast<double>(script.rows.size() - 1);
  if (script.loopGap <= 0) script.loopGap = 0.1;
  return script;
}

std::optional<ReplayScript> ReadReplayFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto script = ParseReplay(text.str(), error);
  if (!script) error = path + ": " + error;
  return script;
}

void PrintReplayEnded(std::size_t readings) {
  std::printf("replay ended: %zu readings sent\n", readings);
  std::fflush(stdout);
}

}  // namespace orvane::sim
