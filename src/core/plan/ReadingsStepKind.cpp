/*
 * Collects s.count readings through the context's shared buffer. For each axis the plan limits, it
 * records the mean against a reference and optional tolerance, and the spread against an upper
 * bound. A shortfall fails the step unless the run has ended.
 */
#include "core/plan/ReadingsStepKind.h"

#include <cmath>

#include "core/plan/Measurements.h"
#include "core/plan/TestStatistics.h"

namespace orvane::plan {

namespace {

void AddAxis(StepResult& step, const std::string& axis, const std::optional<AxisLimits>& limits,
             const SeriesStatistics& stats, bool circular) {
  // An axis without limits adds no measurement.
  if (!limits) return;
  nlohmann::ordered_json meanLimits = {{"reference", limits->reference}};
  // Without a tolerance, the mean only records its reference and passes.
  TestOutcome meanOutcome = TestOutcome::Pass;
  if (limits->tolerance) {
    meanLimits["tolerance"] = *limits->tolerance;
    // Yaw's offset comes from AngleDifference, the other axes' by plain subtraction. Only its
    // magnitude is compared, so the sign does not matter.
    const double off = circular ? AngleDifference(limits->reference, stats.mean) : stats.mean - limits->reference;
    if (std::fabs(off) > *limits->tolerance) meanOutcome = TestOutcome::Fail;
  }
  step.Add({axis + ".mean", Rounded(stats.mean), "deg", meanLimits, meanOutcome});
  Limit spread;
  // The spread gets only an upper bound.
  spread.high = limits->spread;
  step.Add(Limited(axis + ".spread", stats.spread, "deg", spread));
}

}  // namespace

void CReadingsStepKind::Run(CStepContext& context, StepResult& step) const {
  const ReadingsStep& s = fields_;
  if (!context.ReadingsFlow(step)) return;
  const auto wanted = static_cast<std::size_t>(s.count);
  const auto& collected = context.Collected();
  context.StartCollecting();
  // Each wait must see one more reading within the timeout. A longer gap ends the collection
  // short.
  while (collected.size() < wanted) {
    const std::size_t before = collected.size();
    if (!context.Await([&] { return collected.size() > before; }, context.Timeout())) break;
  }
  context.StopCollecting();
  // For example "37 of 50 readings arrived".
  if (collected.size() < wanted) {
    if (!context.Ended())
      context.Failed(step, std::to_string(collected.size()) + " of " + std::to_string(s.count) + " readings arrived",
                     WaitResult::NoAnswer);
    return;
  }
  std::vector<double> roll, pitch, yaw;
  for (const AttitudeReading& r : collected) {
    roll.push_back(r.roll);
    pitch.push_back(r.pitch);
    yaw.push_back(r.yaw);
  }
  AddAxis(step, "roll", s.roll, LinearStatistics(roll), false);
  AddAxis(step, "pitch", s.pitch, LinearStatistics(pitch), false);
  AddAxis(step, "yaw", s.yaw, CircularStatistics(yaw), true);
}

}  // namespace orvane::plan
