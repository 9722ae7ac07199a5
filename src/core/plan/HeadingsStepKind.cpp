/*
 * Runs a compass swing. At each planned heading it waits for the unit to be turned, then collects
 * readings until the last s.samples of them have a yaw spread within kSteadySpread, and keeps
 * their means. The yaw means go to swing::FitSwing. The fit's per-heading deviation and residual
 * are written into the step's headings array, and its spread and coefficients become limited
 * measurements. SteadyReadings starts and stops the context's shared reading buffer around each
 * heading.
 */
#include "core/plan/HeadingsStepKind.h"

#include <optional>
#include <vector>

#include "core/plan/Measurements.h"
#include "core/plan/TestStatistics.h"
#include "core/swing/SwingFit.h"

namespace orvane::plan {

namespace {

// A turned unit holds still once a heading's readings spread no more than this (degrees).
constexpr double kSteadySpread = 0.5;
// A unit that has not held still after this many readings per sample is reported.
constexpr int kSteadyPatience = 10;

// One heading's steady window: yaw from CircularStatistics, pitch and roll from LinearStatistics.
struct SteadyMeans {
  SeriesStatistics yaw, pitch, roll;
};

/// The last `samples` readings once their yaw spreads no more than kSteadySpread: the unit
/// has stopped turning. Nothing when readings stop or the unit does not settle.
std::optional<SteadyMeans> SteadyReadings(CStepContext& context, int samples) {
  // Collection gives up after n * kSteadyPatience readings in all, for example 50 for 5 samples.
  // It also stops as soon as one reading fails to arrive within the timeout.
  const auto n = static_cast<std::size_t>(samples);
  const auto& collected = context.Collected();
  context.StartCollecting();
  std::optional<SteadyMeans> steady;
  while (!steady && collected.size() < n * kSteadyPatience) {
    const std::size_t before = collected.size();
    if (!context.Await([&] { return collected.size() > before; }, context.Timeout())) break;
    // Only the latest n readings are judged, so the window slides: with n = 5, readings 1–5, then
    // 2–6, and so on until yaw settles.
    if (collected.size() < n) continue;
    std::vector<double> yaw, pitch, roll;
    for (std::size_t k = collected.size() - n; k < collected.size(); ++k) {
      yaw.push_back(collected[k].yaw);
      pitch.push_back(collected[k].pitch);
      roll.push_back(collected[k].roll);
    }
    const SeriesStatistics yawStats = CircularStatistics(yaw);
    // Only yaw's spread decides steadiness; pitch and roll are averaged over the same window
    // whatever their spread.
    if (yawStats.spread <= kSteadySpread)
      steady = SteadyMeans{yawStats, LinearStatistics(pitch), LinearStatistics(roll)};
  }
  context.StopCollecting();
  return steady;
}

}  // namespace

void CHeadingsStepKind::Run(CStepContext& context, StepResult& step) const {
  const HeadingsStep& s = fields_;
  // Nothing is measured unless ReadingsFlow lets the step go on.
  if (!context.ReadingsFlow(step)) return;
  std::vector<swing::SwingReading> readings;
  nlohmann::ordered_json atHeadings = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < s.headings.size(); ++i) {
    const std::string heading = NumberWords(s.headings[i]) + "°";
    context.LogLine("heading " + heading + " (" + std::to_string(i + 1) + " of " +
                    std::to_string(s.headings.size()) + ")");
    if (!context.AtPosition(heading, s.waitSeconds, "Turn the unit to " + heading + " and press Enter")) return;
    const auto steady = SteadyReadings(context, s.samples);
    // An empty buffer means no reading came at all, otherwise the readings never settled. Once the
    // run has ended, no failure is added.
    if (!steady) {
      if (!context.Ended())
        context.Failed(step,
                       context.Collected().empty() ? "no reading arrived at " + heading
                                                   : "the unit did not hold still at " + heading,
                       WaitResult::NoAnswer);
      return;
    }
    // Only the yaw mean enters the fit; pitch and roll are recorded but not fitted.
    readings.push_back({s.headings[i], steady->yaw.mean});
    atHeadings.push_back({{"reference", s.headings[i]},
                          {"yaw", Rounded(steady->yaw.mean)},
                          {"pitch", Rounded(steady->pitch.mean)},
                          {"roll", Rounded(steady->roll.mean)}});
  }
  const swing::SwingFit fit = swing::FitSwing(readings);
  // Indexes atHeadings by fit point, so it relies on one point per heading in the same order.
  for (std::size_t i = 0; i < fit.points.size(); ++i) {
    atHeadings[i]["deviation"] = Rounded(fit.points[i].deviation);
    atHeadings[i]["residual"] = Rounded(fit.points[i].residual);
  }
  step.headings = std::move(atHeadings);
  // When the fit gives no deviation, a default SwingSpread is measured against the limits instead.
  const auto spread = fit.deviation.value_or(swing::SwingSpread{});
  step.Add(Limited("max_deviation", Rounded(spread.maxAbs), "deg", s.maxDeviation));
  step.Add(Limited("rms", Rounded(spread.rms), "deg", s.rms));
  for (std::size_t c = 0; c < fit.coefficients.size(); ++c) {
    const std::string name(swing::kCoefficientNames[c]);
    // A coefficient the plan gives no limit for is checked against an empty Limit.
    const Limit limit = s.coefficients[c].value_or(Limit{});
    // Not determined by the headings swung: not measured, never 0.
    if (!fit.coefficients[c])
      step.Add({name, nullptr, "deg", LimitJson(limit), TestOutcome::NotMeasured});
    else
      step.Add(Limited(name, Rounded(*fit.coefficients[c]), "deg", limit));
  }
}

}  // namespace orvane::plan
