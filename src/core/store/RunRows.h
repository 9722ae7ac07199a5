#pragma once
// One test run as the database holds it: the run, its steps in order, and each step's
// measurements in order. Read from a record file by ReadRunRecord, stored by StoreRun.

#include <optional>
#include <string>
#include <vector>

namespace orvane::store {

struct MeasurementRow {
  std::string name;
  // The value: a number, a text, or neither (null in the record).
  std::optional<double> number;
  std::optional<std::string> text;
  std::optional<std::string> unit;
  // The bounds: "low"/"high" as given, or reference ∓ tolerance. The reference form is kept
  // as given, and the record's whole limits object as compact JSON (nullopt when null).
  std::optional<double> low, high, reference, tolerance;
  std::optional<std::string> limits;
  std::string outcome;  // pass, fail, not measured

  bool operator==(const MeasurementRow&) const = default;
};

struct StepRow {
  std::string name, kind, outcome;  // outcome: pass, fail, error, aborted, skipped
  std::optional<std::string> message;
  std::optional<std::string> start, end;  // ISO 8601; nullopt when the step never ran
  std::vector<MeasurementRow> measurements;

  bool operator==(const StepRow&) const = default;
};

struct RunRow {
  std::string runId;                  // a UUID, lower case
  std::optional<std::string> unitId;  // nullopt: the run had no unit id
  int attempt = 1;
  std::string planName, planFile, planSha256;
  std::string station;  // host name and the fixture's stable port name
  std::string toolVersion, model, protocol;
  std::string start, end;  // ISO 8601
  std::string outcome;     // pass, fail, error, aborted
  std::vector<StepRow> steps;

  bool operator==(const RunRow&) const = default;
};

}  // namespace orvane::store
