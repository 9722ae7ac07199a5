#pragma once
// A test run as the yield report reads it, whatever it came from (the line's database, a
// folder of records): who, where, when, how it ended, and its measurements.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/yield/UtcTime.h"

namespace orvane::yield {

enum class RunOutcome { Pass, Fail, Error, Aborted };
enum class MeasurementOutcome { Pass, Fail, NotMeasured };

/// "pass", "fail", "error", "aborted" as records and the database write them; nullopt for
/// any other text.
std::optional<RunOutcome> RunOutcomeOf(std::string_view text);
std::string_view RunOutcomeText(RunOutcome outcome);
/// "pass", "fail", "not measured".
std::optional<MeasurementOutcome> MeasurementOutcomeOf(std::string_view text);

struct MeasurementSample {
  std::string step, name;  // the step's name and the measurement's: "level", "yaw.mean"
  std::optional<std::string> unit;
  std::optional<double> value;  // nullopt: a text value, or nothing measured
  std::optional<double> low, high;
  MeasurementOutcome outcome = MeasurementOutcome::NotMeasured;
};

struct RunSample {
  std::string runId;                // a UUID, lower case
  std::optional<std::string> unit;  // nullopt: the run named no unit
  int attempt = 1;
  std::string station;
  std::string plan;  // only for ReportScope::Admits; a source that applies the scope itself may leave it
  UtcMicros start = 0;
  RunOutcome outcome = RunOutcome::Error;
  std::vector<MeasurementSample> measurements;
};

/// Which runs a report covers: those started from `from` (inclusive) until `before`
/// (exclusive), of one plan and one station when those are named.
struct ReportScope {
  std::optional<UtcMicros> from, before;
  std::optional<std::string> plan, station;

  bool Admits(const RunSample& run) const;
};

}  // namespace orvane::yield
