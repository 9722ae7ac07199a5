/*
 * Turns a yield report and the request that produced it into one JSON object, with every optional
 * field written as JSON null when absent. Small helpers build the repeated shapes: a yield, a
 * station or day group, and a measurement with its histogram. YieldJson fills one array per report
 * list, then wraps them with the request's filters, the overall counts and the outcome totals.
 */
#include "YieldJson.h"

namespace orvane::cli {
namespace {

using json = nlohmann::json;

// Lets each optional field appear with its key always present, as either its value or null, so
// readers need not test for missing keys.
template <typename T>
json Nullable(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

// The percent is rebuilt from integer tenths (987 becomes 98.7); it is null when PercentTenths
// gives nothing, while text still carries YieldText's wording.
json YieldObject(const yield::Yield& y) {
  const auto tenths = yield::PercentTenths(y);
  return {{"passed", y.passed},
          {"units", y.units},
          {"percent", tenths ? json(static_cast<double>(*tenths) / 10) : json(nullptr)},
          {"text", yield::YieldText(y)}};
}

// keyName names the group's key field, so station rows read "station" and day rows read "day" over
// the same shape.
json GroupObject(const char* keyName, const yield::GroupYield& g) {
  return {{keyName, g.key},
          {"runs", g.runs},
          {"units", g.units},
          {"first_pass_yield", YieldObject(g.firstPass)},
          {"final_yield", YieldObject(g.final)}};
}

json MeasurementObject(const yield::MeasurementSummary& m) {
  return {{"step", m.step},
          {"measurement", m.name},
          {"unit", Nullable(m.unit)},
          {"low", Nullable(m.low)},
          {"high", Nullable(m.high)},
          {"count", m.stats.count},
          {"passes", m.passes},
          {"mean", Nullable(m.stats.mean)},
          {"std_dev", Nullable(m.stats.stdDev)},
          {"cpk", Nullable(m.stats.cpk)},
          {"marginal_passes", Nullable(m.marginalPasses)},
          {"histogram",
           {{"from", m.stats.histogram.from}, {"to", m.stats.histogram.to}, {"counts", m.stats.histogram.counts}}}};
}

}  // namespace

// Unlike the HTML page, every retested unit is listed here, with no cap.
json YieldJson(const ReportRequest& request, const yield::YieldReport& report) {
  json stations = json::array(), days = json::array(), failures = json::array(), measurements = json::array(),
       retested = json::array();
  for (const auto& g : report.stations) stations.push_back(GroupObject("station", g));
  for (const auto& g : report.days) days.push_back(GroupObject("day", g));
  for (const auto& f : report.failures)
    failures.push_back({{"step", f.step}, {"measurement", f.name}, {"failures", f.failures}, {"measured", f.measured}});
  for (const auto& m : report.measurements) measurements.push_back(MeasurementObject(m));
  // Each unit's attempts become a nested array, kept in the report's order.
  for (const auto& unit : report.retested) {
    json attempts = json::array();
    for (const auto& a : unit.attempts)
      attempts.push_back({{"attempt", a.attempt},
                          {"station", a.station},
                          {"start", yield::IsoTimeText(a.start)},
                          {"outcome", yield::RunOutcomeText(a.outcome)},
                          {"run_id", a.runId}});
    retested.push_back({{"unit", unit.unit}, {"attempts", std::move(attempts)}});
  }
  const auto& o = report.outcomes;
  // The filters echo the request as typed, with null for each one not given.
  return {{"since", Nullable(request.since)},
          {"until", Nullable(request.until)},
          {"plan", Nullable(request.plan)},
          {"station", Nullable(request.station)},
          {"runs", report.overall.runs},
          {"units", report.overall.units},
          {"runs_without_unit", report.runsWithoutUnit},
          {"outcomes", {{"pass", o.pass}, {"fail", o.fail}, {"error", o.error}, {"aborted", o.aborted}}},
          {"first_pass_yield", YieldObject(report.overall.firstPass)},
          {"final_yield", YieldObject(report.overall.final)},
          {"stations", std::move(stations)},
          {"days", std::move(days)},
          {"failures", std::move(failures)},
          {"measurements", std::move(measurements)},
          {"retested_units", std::move(retested)}};
}

}  // namespace orvane::cli
