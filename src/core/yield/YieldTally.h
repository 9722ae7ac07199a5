#pragma once
// The one computation of a yield report: runs go in one at a time, from whichever source,
// and the report comes out. Only what the report needs is kept of each run, so a long history
// fits: about 140 bytes a run and 8 bytes a numeric value.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/yield/YieldReport.h"
#include "core/yield/YieldRows.h"

namespace orvane::yield {

class CYieldTally {
 public:
  /// A run of the report's scope, with the measurements it carries; the caller has applied
  /// the scope.
  void AddRun(const RunSample& run);
  /// A measurement of a run of the scope, for a source that sends measurements apart from
  /// their runs; only its own fields count, never which run it belongs to.
  void AddMeasurement(const MeasurementSample& measurement);
  /// `measured` measurements alike in every field but their values, at once: `values` are
  /// those of them that are numbers (the sample's own value is not looked at).
  void AddMeasurements(const MeasurementSample& alike, std::int64_t measured, std::span<const double> values);

  /// The report of every run and measurement added. The tally is spent afterwards.
  YieldReport Finish();

 private:
  struct RunEntry {
    std::string unit;  // the unit, or the run id for a run without one
    bool named = false;
    int attempt = 1;
    UtcMicros start = 0;
    std::string runId;
    std::uint32_t station = 0;  // into stationNames_
    RunOutcome outcome = RunOutcome::Error;
  };
  struct ValueGroup {
    std::optional<std::string> unit;
    std::optional<double> low, high;
    std::vector<double> values;
    std::int64_t passes = 0, marginalPasses = 0;
  };
  struct MeasurementEntry {
    std::string step, name;
    std::int64_t failures = 0, measured = 0;
    std::vector<ValueGroup> groups;
  };

  std::vector<RunEntry> runs_;
  std::vector<std::string> stationNames_;
  std::unordered_map<std::string, std::uint32_t> stationIndex_;
  std::vector<MeasurementEntry> measurements_;
  std::unordered_map<std::string, std::size_t> measurementIndex_;  // step '\0' name
};

}  // namespace orvane::yield
