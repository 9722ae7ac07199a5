#pragma once
// What a test run found, per measurement, per step and for the unit; the JSON record of the
// run, written atomically; and the unit's log of traffic and results.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvane::plan {

/// Ordered by weight: a step or unit takes the heaviest outcome of its parts. NotMeasured: a
/// measurement the module cannot give (a setting it cannot read back) — it weighs nothing.
/// Skipped: not run, because an earlier step ended the plan. Aborted: a signal or the end of
/// the operator's input ended the run.
enum class TestOutcome { Pass, NotMeasured, Skipped, Fail, Error, Aborted };

std::string_view OutcomeName(TestOutcome outcome);
TestOutcome Heavier(TestOutcome a, TestOutcome b);

struct Measurement {
  std::string name;
  // The record keeps its fields in the order written, unit and outcome first.
  nlohmann::ordered_json value;   // a number, a text, or null when nothing was measured
  std::string unit;               // "deg", "Hz", "%", "frames"; empty for none
  nlohmann::ordered_json limits;  // {"low", "high"} or {"reference", "tolerance"}; null: none
  TestOutcome outcome = TestOutcome::Pass;
};

struct StepResult {
  std::string name;
  std::string type;
  TestOutcome outcome = TestOutcome::Pass;
  std::string message;  // why it ended in error, or what was skipped
  std::string start, end;
  std::vector<Measurement> measurements;
  nlohmann::ordered_json headings;  // a swing's readings per heading; null for other steps

  /// Adds a measurement and weighs its outcome into the step's.
  void Add(Measurement measurement);
  /// Ends the step in error with `why`.
  void Error(const std::string& why);
};

/// What the cleanup after a run did: "calibration stopped", "answer output", "baud 9600" …
struct CleanupAction {
  std::string action;
  TestOutcome outcome = TestOutcome::Pass;  // pass: done; error: the module did not acknowledge
  std::string message;
};

struct RunRecord {
  std::string runId;  // a UUID made at the start
  int attempt = 1;    // of this unit, from 1
  std::string station;  // host name and the fixture's stable port name
  std::string unitId;
  std::string planName, planFile, planSha256;
  std::string toolVersion;
  std::string portName, portDevice, portById;
  std::string model, protocol;
  std::string start, end;
  std::vector<StepResult> steps;
  bool aborted = false;
  std::vector<CleanupAction> cleanup;

  TestOutcome Outcome() const;
  /// "step/measurement" of every failed measurement, and "step" of a step in error.
  std::vector<std::string> Failures() const;
  nlohmann::ordered_json ToJson() const;
};

/// The unit id as a file name part: letters, digits, "-", "_" and "." kept, anything else
/// "_", no leading dot, at most 64 characters; "unit" when nothing is left.
std::string SanitiseUnitId(const std::string& unitId);

/// A random (version 4) UUID: "0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c11".
std::string NewRunId();

/// The time now in UTC as a record and the unit's log write it: 2026-12-16T23:18:40.123Z.
std::string UtcNowText();

/// The host name and the port's stable name: "bench-7:/dev/serial/by-id/usb-…", or the
/// device path when the port has none.
std::string StationName(const std::string& portDevice, const std::string& portById);

/// Writes `record` to `path` atomically (a temporary file renamed over it). False on failure.
bool WriteRecord(const std::string& path, const RunRecord& record);

}  // namespace orvane::plan
