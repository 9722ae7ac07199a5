/*
 * Runs a sampling calibration. It sets manual or automatic mode, starts at the horizontal
 * position, waits at each listed position (taking s.samples samples there unless automatic), then
 * stops. It records X, Y and Z against their limits and saves only while the step still passes. It
 * returns at the first unacknowledged command or ended wait.
 */
#include "core/plan/CalibrationStepKind.h"

#include "core/plan/Measurements.h"

namespace orvane::plan {

void CCalibrationStepKind::Run(CStepContext& context, StepResult& step) const {
  const CalibrationStep& s = fields_;
  CStepDevice& device = context.Device();
  CPageOperations& pages = device.Pages();
  context.SentOnce(pages.SetCalibrationMode(s.automatic));
  // From the moment the start is sent the module may be calibrating, acknowledged or not.
  context.Calibrating(true);
  if (!context.Acknowledged(pages.StartCalibration(CalPosition::Horizontal), step, "calibration start")) return;
  const std::size_t n = s.positions.size();
  for (std::size_t i = 0; i < n; ++i) {
    // For example "left (2 of 4)" for the second of four positions.
    const std::string where = s.positions[i] + " (" + std::to_string(i + 1) + " of " + std::to_string(n) + ")";
    context.LogLine("position " + where);
    if (!context.AtPosition(where, s.waitSeconds)) return;
    if (s.automatic) continue;  // the module samples by itself
    for (int k = 0; k < s.samples; ++k) {
      const int before = device.SampleReports();
      context.SentOnce(pages.TakeSample());
      // The wait's result is not checked; only whether the run ended stops the sampling.
      context.Await([&] { return device.SampleReports() > before; }, context.Timeout());  // a count may follow
      if (context.Ended()) return;
    }
  }
  // Counted before the stop, so only a results report arriving after this point counts. An
  // unchanged count, or no results, fails the step.
  const int before = device.ResultReports();
  if (!context.Acknowledged(pages.StopCalibration(), step, "calibration stop")) return;
  context.Calibrating(false);
  const auto results = device.Results();
  if (device.ResultReports() == before || !results)
    return context.Failed(step, "the module reported no results", WaitResult::NoAnswer);
  step.Add(Limited("x", results->x, "%", s.x));
  step.Add(Limited("y", results->y, "%", s.y));
  step.Add(Limited("z", results->z, "%", s.z));
  if (!s.save) return;
  // The step's outcome after the three results are added decides whether the save is sent.
  if (step.outcome != TestOutcome::Pass) {
    step.message = "not saved: the results are outside their limits";
    return;
  }
  if (context.Acknowledged(pages.SaveCalibration(CalPosition::Horizontal), step, "calibration save"))
    step.message = "saved";
}

}  // namespace orvane::plan
