#pragma once
// Times of runs as one number: microseconds since 1970-01-01T00:00:00Z, the resolution the
// database keeps, so a run read from its record and the same run read from the database sort
// and fall on days alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::yield {

using UtcMicros = std::int64_t;

inline constexpr UtcMicros kMicrosPerDay = 86'400'000'000;

/// A record's time: 2026-12-16T23:35:01.005Z, or with an offset, 2026-12-17T00:35:01+01:00;
/// 1 to 9 digits of fraction, rounded to the microsecond as the database rounds it. nullopt
/// when it is not such a time or not a real date.
std::optional<UtcMicros> ParseIsoTime(std::string_view text);

/// A day as typed, YYYY-MM-DD: the UTC midnight that begins it; nullopt when not a real day.
std::optional<UtcMicros> ParseUtcDay(std::string_view text);

/// The UTC day `time` falls on, counted from 1970-01-01 (day 0); earlier days are negative.
std::int64_t DayNumberOf(UtcMicros time);

/// A day number as YYYY-MM-DD.
std::string DayText(std::int64_t dayNumber);

/// 2026-12-16T23:35:01.005Z: the time in UTC with 3 (or 6) digits of fraction, cut off there.
std::string IsoTimeText(UtcMicros time, int fractionDigits = 3);

}  // namespace orvane::yield
