#include "core/store/YieldFromDatabase.h"

#include <charconv>
#include <functional>

namespace orvane::store {
namespace {

constexpr int kBatchRows = 20000;

constexpr const char* kRunColumns =
    "SELECT r.run_id::text, r.unit_id, r.attempt, r.station, r.plan_name, "
    "(extract(epoch FROM r.started_at) * 1000000)::bigint, r.outcome FROM runs r";
// Measurements not taken count for nothing, so they stay on the server.
constexpr const char* kMeasurementColumns =
    "SELECT m.step_name, m.name, m.unit, m.value, m.low, m.high, m.outcome "
    "FROM runs r JOIN measurements m ON m.run = r.id";
constexpr const char* kMeasurementsTaken = "m.outcome <> 'not measured'";

using Column = std::optional<std::string_view>;

template <typename T>
std::optional<T> NumberOf(const Column& text) {
  T value{};
  if (!text) return std::nullopt;
  const char* end = text->data() + text->size();
  const auto [at, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

std::optional<std::string> TextOf(const Column& text) {
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

/// Runs `query` as a cursor and hands each row of it to `row`, a batch at a time; `row` returns
/// why it cannot take a row, or nothing.
std::string EachRow(CDatabase& db, const std::string& name, const std::string& query,
                    const std::vector<SqlValue>& params, const std::function<std::string(SqlRowView)>& row) {
  SqlResult r = db.Execute("DECLARE " + name + " NO SCROLL CURSOR FOR " + query, params);
  if (!r.ok) return r.error;
  const std::string fetch = "FETCH FORWARD " + std::to_string(kBatchRows) + " FROM " + name;
  std::string problem;
  for (std::size_t got = kBatchRows; got == kBatchRows && problem.empty();) {
    got = 0;
    r = db.ExecuteEach(fetch, {}, [&](SqlRowView values) {
      ++got;
      if (problem.empty()) problem = row(values);
    });
    if (!r.ok) return r.error;
  }
  if (!problem.empty()) return problem;
  r = db.Execute("CLOSE " + name);
  return r.ok ? std::string() : r.error;
}

std::string AddRunRow(SqlRowView v, yield::CYieldTally& tally) {
  yield::RunSample run;
  const auto attempt = NumberOf<int>(v[2]);
  const auto start = NumberOf<yield::UtcMicros>(v[5]);
  const auto outcome = v[6] ? yield::RunOutcomeOf(*v[6]) : std::nullopt;
  if (!v[0] || !v[3] || !v[4] || !attempt || !start || !outcome)
    return "the database holds a run the report cannot read (run " + TextOf(v[0]).value_or("?") + ")";
  run.runId = *v[0];
  run.unit = TextOf(v[1]);
  run.attempt = *attempt;
  run.station = *v[3];
  run.plan = *v[4];
  run.start = *start;
  run.outcome = *outcome;
  tally.AddRun(run);
  return {};
}

std::string AddMeasurementRow(SqlRowView v, yield::CYieldTally& tally) {
  const auto outcome = v[6] ? yield::MeasurementOutcomeOf(*v[6]) : std::nullopt;
  if (!v[0] || !v[1] || !outcome) return "the database holds a measurement the report cannot read";
  tally.AddMeasurement({std::string(*v[0]), std::string(*v[1]), TextOf(v[2]), NumberOf<double>(v[3]),
                        NumberOf<double>(v[4]), NumberOf<double>(v[5]), *outcome});
  return {};
}

}  // namespace

YieldQueries YieldQueriesFor(const yield::ReportScope& scope) {
  YieldQueries q;
  std::string where;
  auto add = [&](const std::string& condition, std::string value) {
    q.params.push_back(std::move(value));
    where += (where.empty() ? " WHERE " : " AND ") + condition + std::to_string(q.params.size());
  };
  if (scope.from) add("r.started_at >= $", yield::IsoTimeText(*scope.from, 6));
  if (scope.before) add("r.started_at < $", yield::IsoTimeText(*scope.before, 6));
  if (scope.station) add("r.station = $", *scope.station);
  if (scope.plan) add("r.plan_name = $", *scope.plan);
  q.runs = kRunColumns + where;
  q.measurements = kMeasurementColumns + where + (where.empty() ? " WHERE " : " AND ") + kMeasurementsTaken;
  return q;
}

std::string ReadDatabaseRuns(CDatabase& db, const yield::ReportScope& scope, yield::CYieldTally& tally) {
  const YieldQueries q = YieldQueriesFor(scope);
  // One snapshot for both cursors; planned for reading every row, not the first few.
  SqlResult r = db.Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET LOCAL cursor_tuple_fraction = 1");
  std::string problem = r.ok ? std::string() : r.error;
  if (problem.empty())
    problem = EachRow(db, "yield_runs", q.runs, q.params, [&](const auto& row) { return AddRunRow(row, tally); });
  if (problem.empty())
    problem = EachRow(db, "yield_measurements", q.measurements, q.params,
                      [&](const auto& row) { return AddMeasurementRow(row, tally); });
  if (problem.empty()) {
    r = db.Execute("COMMIT");
    if (!r.ok) problem = r.error;
  }
  if (!problem.empty() && db.Connected()) db.Execute("ROLLBACK");
  return problem;
}

}  // namespace orvane::store
