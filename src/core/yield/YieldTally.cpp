#include "core/yield/YieldTally.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace orvane::yield {
namespace {

/// Whether two runs belong to one unit.
template <typename Run>
bool SameUnit(const Run& a, const Run& b) {
  return a.named == b.named && a.unit == b.unit;
}

/// A unit's attempts: by attempt number, then start, then run id.
template <typename Run>
auto UnitOrder(const Run& r) {
  return std::tie(r.named, r.unit, r.attempt, r.start, r.runId);
}

/// The runs, sorted by group and unit order, counted per group: `groupOf` gives a run's
/// group as a number, `label` that group's key.
template <typename Run, typename GroupOf, typename Label>
std::vector<GroupYield> YieldsBy(std::vector<Run>& runs, GroupOf groupOf, Label label) {
  std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
    const auto ga = groupOf(a), gb = groupOf(b);
    return ga != gb ? ga < gb : UnitOrder(a) < UnitOrder(b);
  });
  std::vector<GroupYield> groups;
  for (std::size_t i = 0; i < runs.size();) {
    const auto group = groupOf(runs[i]);
    GroupYield g;
    g.key = label(group);
    for (; i < runs.size() && groupOf(runs[i]) == group;) {
      const std::size_t first = i;
      while (i < runs.size() && groupOf(runs[i]) == group && SameUnit(runs[i], runs[first])) ++i;
      g.runs += static_cast<std::int64_t>(i - first);
      ++g.units;
      g.firstPass.passed += runs[first].outcome == RunOutcome::Pass;
      g.final.passed += runs[i - 1].outcome == RunOutcome::Pass;
    }
    g.firstPass.units = g.final.units = g.units;
    groups.push_back(std::move(g));
  }
  return groups;
}

}  // namespace

void CYieldTally::AddRun(const RunSample& run) {
  RunEntry entry;
  entry.named = run.unit.has_value();
  entry.unit = run.unit.value_or(run.runId);
  entry.attempt = run.attempt;
  entry.start = run.start;
  entry.runId = run.runId;
  entry.outcome = run.outcome;
  const auto [at, added] = stationIndex_.try_emplace(run.station, static_cast<std::uint32_t>(stationNames_.size()));
  if (added) stationNames_.push_back(run.station);
  entry.station = at->second;
  runs_.push_back(std::move(entry));
  for (const MeasurementSample& m : run.measurements) AddMeasurement(m);
}

void CYieldTally::AddMeasurement(const MeasurementSample& m) {
  if (m.outcome == MeasurementOutcome::NotMeasured) return;
  std::string key = m.step;
  key += '\0';
  key += m.name;
  const auto [at, added] = measurementIndex_.try_emplace(std::move(key), measurements_.size());
  if (added) measurements_.push_back({m.step, m.name, 0, 0, {}});
  MeasurementEntry& entry = measurements_[at->second];
  ++entry.measured;
  entry.failures += m.outcome == MeasurementOutcome::Fail;
  // A value that is not a finite number has no place on a scale.
  if (!m.value || !std::isfinite(*m.value)) return;
  auto group = std::find_if(entry.groups.begin(), entry.groups.end(), [&](const ValueGroup& g) {
    return g.unit == m.unit && g.low == m.low && g.high == m.high;
  });
  if (group == entry.groups.end()) group = entry.groups.insert(entry.groups.end(), {m.unit, m.low, m.high, {}, 0, 0});
  group->values.push_back(*m.value);
  if (m.outcome == MeasurementOutcome::Pass) {
    ++group->passes;
    group->marginalPasses += IsMarginal(*m.value, m.low, m.high);
  }
}

YieldReport CYieldTally::Finish() {
  YieldReport report;
  for (const RunEntry& r : runs_) {
    report.runsWithoutUnit += !r.named;
    switch (r.outcome) {
      case RunOutcome::Pass: ++report.outcomes.pass; break;
      case RunOutcome::Fail: ++report.outcomes.fail; break;
      case RunOutcome::Error: ++report.outcomes.error; break;
      case RunOutcome::Aborted: ++report.outcomes.aborted; break;
    }
  }

  // Stations by name: byName lists their indexes in the order of their names.
  std::vector<std::uint32_t> byName(stationNames_.size()), rankOf(stationNames_.size());
  for (std::uint32_t i = 0; i < byName.size(); ++i) byName[i] = i;
  std::sort(byName.begin(), byName.end(),
            [&](std::uint32_t a, std::uint32_t b) { return stationNames_[a] < stationNames_[b]; });
  for (std::uint32_t rank = 0; rank < byName.size(); ++rank) rankOf[byName[rank]] = rank;
  report.stations = YieldsBy(
      runs_, [&](const RunEntry& r) { return rankOf[r.station]; },
      [&](std::uint32_t rank) { return stationNames_[byName[rank]]; });
  report.days = YieldsBy(
      runs_, [](const RunEntry& r) { return DayNumberOf(r.start); }, DayText);
  const auto whole = YieldsBy(
      runs_, [](const RunEntry&) { return 0; }, [](int) { return std::string(); });
  if (!whole.empty()) report.overall = whole.front();

  // runs_ is in unit order now: the units tested more than once, with their attempts.
  for (std::size_t i = 0; i < runs_.size();) {
    const std::size_t first = i;
    while (i < runs_.size() && SameUnit(runs_[i], runs_[first])) ++i;
    if (i - first < 2 || !runs_[first].named) continue;
    RetestedUnit unit{runs_[first].unit, {}};
    for (std::size_t k = first; k < i; ++k) {
      const RunEntry& r = runs_[k];
      unit.attempts.push_back({r.attempt, stationNames_[r.station], r.start, r.outcome, r.runId});
    }
    report.retested.push_back(std::move(unit));
  }
  std::sort(report.retested.begin(), report.retested.end(), [](const RetestedUnit& a, const RetestedUnit& b) {
    return a.attempts.size() != b.attempts.size() ? a.attempts.size() > b.attempts.size() : a.unit < b.unit;
  });

  for (MeasurementEntry& m : measurements_) {
    if (m.failures > 0) report.failures.push_back({m.step, m.name, m.failures, m.measured});
    for (ValueGroup& g : m.groups) {
      std::sort(g.values.begin(), g.values.end());
      MeasurementSummary s{m.step, m.name, g.unit, g.low, g.high, StatsOf(g.values, g.low, g.high), g.passes, {}};
      if (HasToleranceBand(g.low, g.high)) s.marginalPasses = g.marginalPasses;
      report.measurements.push_back(std::move(s));
    }
  }
  std::sort(report.failures.begin(), report.failures.end(), [](const FailureCount& a, const FailureCount& b) {
    return std::tie(b.failures, a.step, a.name) < std::tie(a.failures, b.step, b.name);
  });
  std::sort(report.measurements.begin(), report.measurements.end(),
            [](const MeasurementSummary& a, const MeasurementSummary& b) {
              return std::tie(a.step, a.name, a.unit, a.low, a.high) < std::tie(b.step, b.name, b.unit, b.low, b.high);
            });
  runs_.clear();
  measurements_.clear();
  measurementIndex_.clear();
  return report;
}

}  // namespace orvane::yield
