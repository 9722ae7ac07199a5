/*
 * Gathers test runs and their measurements into compact entries and turns them into a yield report
 * on Finish. AddRun keeps one RunEntry per run, interning its station name, and hands each carried
 * measurement to AddMeasurement, which funnels into AddMeasurements; those fold counts into one
 * MeasurementEntry per step and name, with values split by unit and limits. Finish sorts the runs
 * so each unit's attempts lie together, counts every unit once overall, per station and per day,
 * lists retested units, summarises each value group, and then empties the run and measurement
 * stores.
 */
#include "core/yield/YieldTally.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace orvane::yield {
namespace {

/// Whether two runs belong to one unit.
template <typename Run>
bool SameUnit(const Run& a, const Run& b) {
  // The named flag takes part, so a run without a unit, whose unit field holds its run id, never
  // merges with a named unit that carries the same text.
  return a.named == b.named && a.unit == b.unit;
}

/// A unit's attempts: by attempt number, then start, then run id.
template <typename Run>
auto UnitOrder(const Run& r) {
  // Sorting by this tuple puts each unit's runs next to each other (unnamed runs first, since
  // false sorts before true), with its attempts in order; start and run id only break ties, so the
  // order does not depend on the order runs were added in.
  return std::tie(r.named, r.unit, r.attempt, r.start, r.runId);
}

/// Counts one unit, its attempts in order, in the groups `groupOf` puts them in (the whole
/// period, a station, a day): in each, the unit's first and last attempt there decide.
template <typename Run, typename GroupOf, typename Key>
void CountUnit(std::span<const Run> attempts, GroupOf groupOf, std::map<Key, GroupYield>& groups) {
  // Where one key first and last appears among the unit's attempts, as indexes into attempts.
  struct InGroup {
    Key key;
    std::size_t first, last;
  };
  // A unit has a few attempts: a list is the quickest look-up.
  std::vector<InGroup> seen;
  // Because attempts arrive sorted, the first index recorded for a key is its earliest attempt in
  // that group, and each later hit moves last forward. Example: attempts 1 Fail at station A, 2
  // Pass at B, 3 Pass at A give A first 0, last 2 and B first 1, last 1.
  for (std::size_t k = 0; k < attempts.size(); ++k) {
    const Key key = groupOf(attempts[k]);
    auto at = std::find_if(seen.begin(), seen.end(), [&](const InGroup& g) { return g.key == key; });
    if (at == seen.end())
      seen.push_back({key, k, k});
    else
      at->last = k;
  }
  // Each group the unit touched counts it once. In the example, A scores a failed first pass and a
  // passed final, B a pass on both, and the whole period a failed first pass and a passed final.
  for (const InGroup& s : seen) {
    GroupYield& g = groups[s.key];
    ++g.units;
    g.firstPass.passed += attempts[s.first].outcome == RunOutcome::Pass;
    g.final.passed += attempts[s.last].outcome == RunOutcome::Pass;
  }
  // Runs count every attempt, middle ones too, so in the example A has 2 runs and B has 1, against
  // one unit each.
  for (const Run& r : attempts) ++groups[groupOf(r)].runs;
}

/// The groups in the order of their keys, each named by `label`.
template <typename Key, typename Label>
std::vector<GroupYield> Listed(std::map<Key, GroupYield>& groups, Label label) {
  std::vector<GroupYield> list;
  // std::map iterates in key order, so the list follows the keys: station name rank, day number.
  for (auto& [key, g] : groups) {
    g.key = label(key);
    // The unit count is only known once all units are counted, so it becomes the denominator of
    // both rates here. The map's entries are moved from and are not to be read afterwards.
    g.firstPass.units = g.final.units = g.units;
    list.push_back(std::move(g));
  }
  return list;
}

}  // namespace

void CYieldTally::AddRun(const RunSample& run) {
  RunEntry entry;
  // A run without a unit stands as its own unit under its run id; named stays false so it is
  // counted apart.
  entry.named = run.unit.has_value();
  entry.unit = run.unit.value_or(run.runId);
  entry.attempt = run.attempt;
  entry.start = run.start;
  entry.runId = run.runId;
  entry.outcome = run.outcome;
  // The first time a station name is seen it gets the next index and later runs reuse it, so each
  // RunEntry keeps a small index instead of the string.
  const auto [at, added] = stationIndex_.try_emplace(run.station, static_cast<std::uint32_t>(stationNames_.size()));
  if (added) stationNames_.push_back(run.station);
  entry.station = at->second;
  runs_.push_back(std::move(entry));
  for (const MeasurementSample& m : run.measurements) AddMeasurement(m);
}

void CYieldTally::AddMeasurement(const MeasurementSample& m) {
  // A measurement without a value still passes measured = 1 with an empty span, so it counts as
  // measured and as a failure but adds no value.
  AddMeasurements(m, 1, m.value ? std::span<const double>(&*m.value, 1) : std::span<const double>());
}

void CYieldTally::AddMeasurements(const MeasurementSample& m, std::int64_t measured, std::span<const double> values) {
  // Not-measured samples and non-positive counts leave no trace, not even an entry.
  if (m.outcome == MeasurementOutcome::NotMeasured || measured <= 0) return;
  std::string key = m.step;
  // The NUL separator keeps apart pairs whose joined text would match, such as step "ab" with name
  // "c" and step "a" with name "bc".
  key += '\0';
  key += m.name;
  const auto [at, added] = measurementIndex_.try_emplace(std::move(key), measurements_.size());
  if (added) measurements_.push_back({m.step, m.name, 0, 0, {}});
  MeasurementEntry& entry = measurements_[at->second];
  entry.measured += measured;
  if (m.outcome == MeasurementOutcome::Fail) entry.failures += measured;
  // Values with the same unit and limits share a group; a different unit or limit for the same
  // step and name gives a separate summary.
  auto group = std::find_if(entry.groups.begin(), entry.groups.end(), [&](const ValueGroup& g) {
    return g.unit == m.unit && g.low == m.low && g.high == m.high;
  });
  for (double v : values) {
    // A value that is not a finite number has no place on a scale.
    if (!std::isfinite(v)) continue;
    // A group is made only once a finite value arrives, so a step and name with no usable values
    // has counts but no summary.
    if (group == entry.groups.end()) group = entry.groups.insert(entry.groups.end(), {m.unit, m.low, m.high, {}, 0, 0});
    group->values.push_back(v);
    // Passes are counted per finite value, not per measurement, so they match the values the
    // summary is drawn from.
    if (m.outcome == MeasurementOutcome::Pass) {
      ++group->passes;
      group->marginalPasses += IsMarginal(v, m.low, m.high);
    }
  }
}

YieldReport CYieldTally::Finish() {
  YieldReport report;
  // Outcome totals and the count of runs without a unit cover every run, before any grouping.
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
  // rankOf inverts byName. Example: stations added as "B" then "A" have indexes 0 and 1; byName
  // becomes [1, 0], rankOf[1] = 0 and rankOf[0] = 1, so keying by rank lists "A" first.
  for (std::uint32_t rank = 0; rank < byName.size(); ++rank) rankOf[byName[rank]] = rank;

  // This sort is what lets each unit's attempts be taken below as one stretch of consecutive
  // entries.
  std::sort(runs_.begin(), runs_.end(), [](const RunEntry& a, const RunEntry& b) { return UnitOrder(a) < UnitOrder(b); });
  std::map<int, GroupYield> whole;
  std::map<std::uint32_t, GroupYield> stations;
  std::map<std::int64_t, GroupYield> days;
  for (std::size_t i = 0; i < runs_.size();) {
    const std::size_t first = i;
    while (i < runs_.size() && SameUnit(runs_[i], runs_[first])) ++i;
    const std::span<const RunEntry> attempts(runs_.data() + first, i - first);
    // The same attempts are counted three times with different keys: a constant for the whole
    // period, the station's name rank, and the day number of each attempt's start.
    CountUnit(attempts, [](const RunEntry&) { return 0; }, whole);
    CountUnit(attempts, [&](const RunEntry& r) { return rankOf[r.station]; }, stations);
    CountUnit(attempts, [](const RunEntry& r) { return DayNumberOf(r.start); }, days);
    // Only named units with two or more attempts are listed as retested; an unnamed run is always
    // a single attempt.
    if (attempts.size() < 2 || !attempts.front().named) continue;
    RetestedUnit unit{attempts.front().unit, {}};
    for (const RunEntry& r : attempts)
      unit.attempts.push_back({r.attempt, stationNames_[r.station], r.start, r.outcome, r.runId});
    report.retested.push_back(std::move(unit));
  }
  // With no runs, whole stays empty and overall keeps its default.
  if (!whole.empty()) report.overall = Listed(whole, [](int) { return std::string(); }).front();
  report.stations = Listed(stations, [&](std::uint32_t rank) { return stationNames_[byName[rank]]; });
  report.days = Listed(days, DayText);
  // Most attempts first, ties by unit name.
  std::sort(report.retested.begin(), report.retested.end(), [](const RetestedUnit& a, const RetestedUnit& b) {
    return a.attempts.size() != b.attempts.size() ? a.attempts.size() > b.attempts.size() : a.unit < b.unit;
  });

  for (MeasurementEntry& m : measurements_) {
    // Only steps with at least one failure are listed, each with its failures against all
    // measured.
    if (m.failures > 0) report.failures.push_back({m.step, m.name, m.failures, m.measured});
    for (ValueGroup& g : m.groups) {
      std::sort(g.values.begin(), g.values.end());
      MeasurementSummary s{m.step, m.name, g.unit, g.low, g.high, StatsOf(g.values, g.low, g.high), g.passes, {}};
      // Marginal passes are reported only when HasToleranceBand holds for the limits; otherwise
      // the field keeps its default.
      if (HasToleranceBand(g.low, g.high)) s.marginalPasses = g.marginalPasses;
      report.measurements.push_back(std::move(s));
    }
  }
  std::sort(report.failures.begin(), report.failures.end(), [](const FailureCount& a, const FailureCount& b) {
    // Swapping a and b for the count alone sorts failures from most to fewest while step and name
    // still ascend. Example: counts 5 and 2 give tie(2, …) < tie(5, …), so the 5 comes first.
    return std::tie(b.failures, a.step, a.name) < std::tie(a.failures, b.step, b.name);
  });
  std::sort(report.measurements.begin(), report.measurements.end(),
            [](const MeasurementSummary& a, const MeasurementSummary& b) {
              return std::tie(a.step, a.name, a.unit, a.low, a.high) < std::tie(b.step, b.name, b.unit, b.low, b.high);
            });
  // Runs and measurements are emptied, so they are not carried into another report.
  runs_.clear();
  measurements_.clear();
  measurementIndex_.clear();
  return report;
}

}  // namespace orvane::yield
