/*
 * Converts between ISO 8601 text and microseconds since 1970 by day arithmetic alone: dates map to
 * day numbers through the civil-calendar formulas here, and time of day and offset are added as
 * seconds. Each parser returns nullopt on malformed or impossible input, and day numbers come from
 * floor division so times before 1970 fall on the right day.
 */
#include "core/yield/UtcTime.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace orvane::yield {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// Reads exactly `count` digits at `from`; fails when they run past the end or any is not a digit,
// leaving `value` partly built.
bool Digits(std::string_view text, std::size_t from, std::size_t count, int& value) {
  if (from + count > text.size()) return false;
  value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's
// days_from_civil).
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Counting years from March puts the leap day last; 1970-01-01 gives y 1969, era 4, year of era
  // 369, day of year 306, day of era 135080, and 4 × 146097 + 135080 − 719468 = 0.
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
  std::int64_t year;
  int month, day;
};

CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// Rounds toward negative infinity: FloorDiv(−1, kMicrosPerDay) is −1, so a microsecond before 1970
// falls on 1969-12-31, where plain division gives 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

/// YYYY-MM-DD at the front of `text`, as days from 1970-01-01.
std::optional<std::int64_t> DateAt(std::string_view text) {
  int year, month, day;
  if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, month) ||
      text[7] != '-' || !Digits(text, 8, 2, day))
    return std::nullopt;
  // Year 0000 and dates such as 2023-02-30 are rejected here.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return DaysFromCivil(year, month, day);
}

}  // namespace

std::optional<UtcMicros> ParseIsoTime(std::string_view t) {
  const auto days = DateAt(t);
  int hour, minute, second;
  // Second 60 is rejected, so a leap second does not parse.
  if (!days || t.size() < 19 || t[10] != 'T' || !Digits(t, 11, 2, hour) || t[13] != ':' ||
      !Digits(t, 14, 2, minute) || t[16] != ':' || !Digits(t, 17, 2, second) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  std::size_t at = 19;
  std::int64_t micros = 0;
  if (at < t.size() && t[at] == '.') {
    const std::size_t first = at++;
    while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at]))) ++at;
    // A dot with no digits after it, or more than nine, is rejected.
    if (at == first + 1 || at - first - 1 > 9) return std::nullopt;
    // As the server takes it: the fraction as a double, times a million, rounded.
    const std::string fraction = "0" + std::string(t.substr(first, at - first));
    double seconds = 0;
    std::from_chars(fraction.data(), fraction.data() + fraction.size(), seconds);
    // ".005" becomes "0.005", and 0.005 × 1e6 rounds to 5000; nearbyint rounds in the current
    // floating-point rounding mode.
    micros = static_cast<std::int64_t>(std::nearbyint(seconds * kMicrosPerSecond));
  }
  std::int64_t offsetSeconds = 0;
  // The text must end in exactly "Z" or ±HH:MM; with neither, or with anything after it, the time
  // is rejected.
  if (t.substr(at) != "Z") {
    int offsetHours, offsetMinutes;
    if (t.size() != at + 6 || (t[at] != '+' && t[at] != '-') || !Digits(t, at + 1, 2, offsetHours) ||
        t[at + 3] != ':' || !Digits(t, at + 4, 2, offsetMinutes) || offsetHours > 14 || offsetMinutes > 59)
      return std::nullopt;
    // +01:00 gives 3600, subtracted below, so 2026-12-17T00:35:01+01:00 is 23:35:01 UTC on the day
    // before.
    offsetSeconds = (t[at] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
  }
  const std::int64_t seconds = *days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
  return seconds * kMicrosPerSecond + micros;
}

std::optional<UtcMicros> ParseUtcDay(std::string_view text) {
  // Exactly ten characters, so trailing text that DateAt would ignore is refused.
  if (text.size() != 10) return std::nullopt;
  const auto days = DateAt(text);
  if (!days) return std::nullopt;
  return *days * kMicrosPerDay;
}

std::int64_t DayNumberOf(UtcMicros time) { return FloorDiv(time, kMicrosPerDay); }

std::string DayText(std::int64_t dayNumber) {
  const CivilDate date = CivilFromDays(dayNumber);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(date.year), date.month, date.day);
  return text;
}

std::string IsoTimeText(UtcMicros time, int fractionDigits) {
  const std::int64_t day = DayNumberOf(time);
  // Non-negative because the day is floored, so times before 1970 still print a clock counted from
  // 00:00.
  const std::int64_t micros = time - day * kMicrosPerDay;
  const std::int64_t seconds = micros / kMicrosPerSecond;
  const bool fine = fractionDigits == 6;
  char text[48];
  std::snprintf(text, sizeof text, "%sT%02lld:%02lld:%02lld.%0*lldZ", DayText(day).c_str(),
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60), fine ? 6 : 3,
                static_cast<long long>(micros % kMicrosPerSecond / (fine ? 1 : 1000)));
  return text;
}

}  // namespace orvane::yield
