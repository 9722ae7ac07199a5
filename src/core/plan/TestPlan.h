#pragma once
// A test plan for the production line: which model it is for, how to reach it, and the steps
// run in order on one connection after the probe, each with its named measurements and their
// limits. Read from JSON and checked whole — against the model's page and protocol too —
// before any port is opened, so a bad plan never half-runs on a unit.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/protocol/ProtocolTypes.h"

namespace orvane::plan {

/// Inclusive bounds; a missing side is open.
struct Limit {
  std::optional<double> low, high;
  bool Holds(double value) const {
    return (!low || value >= *low) && (!high || value <= *high);
  }
  bool operator==(const Limit&) const = default;
};

/// One of the module's settings a Set step changes.
enum class Setting { Declination, Address, Baud, Frequency, InstallMode, Threshold, WorkMode };

std::string_view SettingName(Setting setting);

struct SetStep {
  Setting setting = Setting::Declination;
  double value = 0;
  bool operator==(const SetStep&) const = default;
};

/// Limits of one angle's readings: the mean within `tolerance` of `reference` (on the circle
/// for yaw), the spread (standard deviation) at most `spread`.
struct AxisLimits {
  double reference = 0;
  std::optional<double> tolerance;
  std::optional<double> spread;
  bool operator==(const AxisLimits&) const = default;
};

struct ReadingsStep {
  int count = 0;
  std::optional<AxisLimits> roll, pitch, yaw;
  bool operator==(const ReadingsStep&) const = default;
};

/// Auto output, counted for `seconds`: readings per second and frames that failed their check.
struct OutputStep {
  std::optional<int> frequency;  // entry of the model's frequency list; none: as it streams
  double seconds = 0;
  Limit rate;
  Limit badFrames;
  bool operator==(const OutputStep&) const = default;
};

/// The sampling calibration: start, the unit turned through `positions` (samples taken at each
/// in manual mode), stop with the X/Y/Z results, and save when they hold their limits.
struct CalibrationStep {
  bool automatic = false;
  std::vector<std::string> positions;
  int samples = 1;           // per position, manual mode
  double waitSeconds = 5;    // per position without an operator (--no-prompt)
  Limit x, y, z;
  bool save = true;
  bool operator==(const CalibrationStep&) const = default;
};

/// The compass swing: the unit turned to each reference heading in turn, `samples` readings
/// taken there once they hold still, and the deviation curve fitted to the headings; limits on
/// the largest and the RMS deviation and on any of the coefficients A to E.
struct HeadingsStep {
  std::vector<double> headings;  // degrees, [0, 360); a heading may come twice
  int samples = 10;              // per heading
  double waitSeconds = 5;        // per heading without an operator (--no-prompt)
  Limit maxDeviation, rms;
  std::array<std::optional<Limit>, 5> coefficients;  // A … E
  bool operator==(const HeadingsStep&) const = default;
};

struct PlanStep {
  std::string name;
  std::variant<SetStep, ReadingsStep, OutputStep, CalibrationStep, HeadingsStep> body;
  bool operator==(const PlanStep&) const = default;
};

struct TestPlan {
  std::string name;
  std::string model;
  DeviceModel modelIndex = 0;
  // What the plan names of the line; the command line's values where it names none.
  std::optional<bool> textProtocol;
  std::optional<int> baud;
  std::optional<int> address;
  bool stopOnFailure = false;  // errors always stop the plan
  std::optional<int> maxAttempts;  // a unit tested that often already is refused
  bool restore = false;            // the baud rate and address set back after the run
  std::vector<PlanStep> steps;
};

/// Reads and checks a plan; `textByDefault` is the protocol when the plan names none. On
/// failure: nullopt, and `error` names the step and the field.
std::optional<TestPlan> ParseTestPlan(std::string_view text, bool textByDefault, std::string& error);

}  // namespace orvane::plan
