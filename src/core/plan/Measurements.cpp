/*
 * Turns measured numbers into Measurement records: values rounded to three decimals, whole numbers
 * as integers, limits as JSON, and Pass or Fail from a limit or tolerance.
 */
#include "core/plan/Measurements.h"

#include <cmath>

namespace orvane::plan {

using Json = nlohmann::ordered_json;

// For example 12.34567 → 12.346.
double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

Json Number(double value) {
  // Finite whole values below 1e9 in size become integers, so 3.0 → 3. Values such as 2.5, NaN and
  // 1e10 stay doubles.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e9)
    return static_cast<long long>(value);
  return value;
}

Json LimitJson(const Limit& limit) {
  Json object;
  if (limit.low) object["low"] = *limit.low;
  if (limit.high) object["high"] = *limit.high;
  return object;
}

Measurement Limited(const std::string& name, double value, const std::string& unit, const Limit& limit) {
  // The record keeps the rounded value, but the unrounded one is checked against the limit.
  return {name, Rounded(value), unit, LimitJson(limit),
          limit.Holds(value) ? TestOutcome::Pass : TestOutcome::Fail};
}

Measurement Limited(const std::string& name, int value, const std::string& unit, const Limit& limit) {
  return {name, value, unit, LimitJson(limit), limit.Holds(value) ? TestOutcome::Pass : TestOutcome::Fail};
}

Measurement ReadBack(const std::string& name, double value, double set, double tolerance,
                     const std::string& unit) {
  Json limits = {{"reference", Number(set)}};
  if (tolerance > 0) limits["tolerance"] = tolerance;
  // A zero tolerance demands an exact match. A NaN value always fails, since its comparison is
  // false.
  return {name, Number(value), unit, limits,
          std::fabs(value - set) <= tolerance ? TestOutcome::Pass : TestOutcome::Fail};
}

std::string NumberWords(double value) { return nlohmann::json(value).dump(); }

}  // namespace orvane::plan
