// Times of runs as microseconds since 1970 in UTC: records' times with and without offsets,
// fractions rounded as the database rounds them, and the UTC days the report groups by.

#include <gtest/gtest.h>

#include "core/yield/UtcTime.h"

namespace orvane::yield {
namespace {

constexpr UtcMicros kSecond = 1'000'000;
// 2026-12-16T00:00:00Z
constexpr UtcMicros kDec16 = 20'803 * kMicrosPerDay;

TEST(UtcTimeTest, RecordTimesBecomeMicrosecondsInUtc) {
  const struct {
    const char* text;
    std::optional<UtcMicros> micros;
  } cases[] = {
      {"2026-12-16T00:00:00Z", kDec16},
      {"2026-12-16T23:35:01.005Z", kDec16 + (23 * 3600 + 35 * 60 + 1) * kSecond + 5000},
      {"2026-12-17T00:35:01.005+01:00", kDec16 + (23 * 3600 + 35 * 60 + 1) * kSecond + 5000},
      {"2026-12-15T20:05:01.005-03:30", kDec16 - 1499 * kSecond + 5000},
      {"2026-12-16T00:00:00.1234564Z", kDec16 + 123456},  // to the microsecond, rounded
      {"2026-12-16T00:00:00.1234566Z", kDec16 + 123457},
      {"2026-12-16T00:00:00.999999999Z", kDec16 + kSecond},
      {"1969-12-31T23:59:59.5Z", -kSecond / 2},
      {"2024-02-29T12:00:00Z", 19'782 * kMicrosPerDay + 12 * 3600 * kSecond},
      {"2026-02-29T12:00:00Z", std::nullopt},  // no such day
      {"2026-12-16T24:00:00Z", std::nullopt},
      {"2026-12-16T23:35:01", std::nullopt},  // no zone
      {"2026-12-16T23:35:01.Z", std::nullopt},
      {"2026-12-16T23:35:01.0123456789Z", std::nullopt},
      {"2026-12-16T23:35:01+15:00", std::nullopt},
      {"2026-12-16 23:35:01Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIsoTime(c.text), c.micros) << c.text;
}

TEST(UtcTimeTest, DaysAreUtcDaysWrittenAsTyped) {
  EXPECT_EQ(ParseUtcDay("2026-12-16"), kDec16);
  for (const char* bad : {"2026-12-32", "2026-13-01", "2026-12-16T00:00:00Z", "16.12.2026", "2026-1-16", ""})
    EXPECT_EQ(ParseUtcDay(bad), std::nullopt) << bad;

  EXPECT_EQ(DayNumberOf(kDec16), 20'803);
  EXPECT_EQ(DayNumberOf(kDec16 - 1), 20'802);
  EXPECT_EQ(DayNumberOf(-1), -1);  // the last microsecond of 1969
  EXPECT_EQ(DayText(20'803), "2026-12-16");
  EXPECT_EQ(DayText(-1), "1969-12-31");
  EXPECT_EQ(DayText(19'782), "2024-02-29");

  const UtcMicros t = *ParseIsoTime("2026-12-17T00:35:01.005678+01:00");
  EXPECT_EQ(IsoTimeText(t), "2026-12-16T23:35:01.005Z");
  EXPECT_EQ(IsoTimeText(t, 6), "2026-12-16T23:35:01.005678Z");
  EXPECT_EQ(ParseIsoTime(IsoTimeText(t, 6)), t);
}

}  // namespace
}  // namespace orvane::yield
