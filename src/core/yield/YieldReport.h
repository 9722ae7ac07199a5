#pragma once
// What a yield report says about a period of runs. Every list is in a fixed order, so the same
// runs give the same report whatever order they arrived in.
//
// A unit's attempts are ordered by attempt number, then start time (then run id). Of the units
// tested, the first-pass yield counts those whose first attempt passed, the final yield those
// whose last attempt passed. A run that names no unit is a unit of its own. Per station and
// per day the same is computed over that station's or that UTC day's runs alone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/yield/MeasurementStats.h"
#include "core/yield/YieldRows.h"

namespace orvane::yield {

struct Yield {
  std::int64_t passed = 0;
  std::int64_t units = 0;

  bool operator==(const Yield&) const = default;
};

/// The yield in tenths of a percent, rounded half up (16 of 20: 800); nullopt with no unit.
std::optional<std::int64_t> PercentTenths(const Yield& yield);

/// "80.0 % (16/20)"; "— (0/0)" with no unit.
std::string YieldText(const Yield& yield);

struct GroupYield {
  std::string key;  // the station, or the day as YYYY-MM-DD; empty for the whole period
  std::int64_t runs = 0;
  std::int64_t units = 0;
  Yield firstPass, final;

  bool operator==(const GroupYield&) const = default;
};

struct OutcomeCounts {
  std::int64_t pass = 0, fail = 0, error = 0, aborted = 0;

  bool operator==(const OutcomeCounts&) const = default;
};

/// One measurement's failures: how often it failed, of how often it was measured.
struct FailureCount {
  std::string step, name;
  std::int64_t failures = 0;
  std::int64_t measured = 0;

  bool operator==(const FailureCount&) const = default;
};

/// The numeric values of one measurement under one set of limits (a plan that changed its
/// limits gives a summary per set).
struct MeasurementSummary {
  std::string step, name;
  std::optional<std::string> unit;
  std::optional<double> low, high;
  ValueStats stats;
  std::int64_t passes = 0;  // of the values counted
  std::optional<std::int64_t> marginalPasses;  // nullopt: no tolerance band (one limit or none)

  bool operator==(const MeasurementSummary&) const = default;
};

struct Attempt {
  int attempt = 1;
  std::string station;
  UtcMicros start = 0;
  RunOutcome outcome = RunOutcome::Error;
  std::string runId;

  bool operator==(const Attempt&) const = default;
};

struct RetestedUnit {
  std::string unit;
  std::vector<Attempt> attempts;  // in the order of the definition above

  bool operator==(const RetestedUnit&) const = default;
};

struct YieldReport {
  GroupYield overall;
  OutcomeCounts outcomes;
  std::int64_t runsWithoutUnit = 0;
  std::vector<GroupYield> stations;  // by station name
  std::vector<GroupYield> days;      // by day
  std::vector<FailureCount> failures;  // most failures first, then by step and name
  std::vector<MeasurementSummary> measurements;  // by step, name, unit and limits
  std::vector<RetestedUnit> retested;  // most attempts first, then by unit

  bool operator==(const YieldReport&) const = default;
};

}  // namespace orvane::yield
