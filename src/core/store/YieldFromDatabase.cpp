#include "core/store/YieldFromDatabase.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace orvane::store {
namespace {

constexpr int kBatchRows = 20000;

// Both cursors send the server's binary forms (DECLARE … BINARY CURSOR), so no number or time
// is written out as text and read back: texts as they are, numbers big-endian, a time as
// microseconds since 2000-01-01 UTC, a run id as its 16 bytes.
constexpr const char* kRunColumns =
    "SELECT r.run_id, r.unit_id, r.attempt, r.station, r.started_at, r.outcome FROM runs r";
// The measurements travel grouped by all they share — their name, unit, limits and outcome —
// with the values of each group as one array: a few rows instead of one per measurement. Those
// not taken count for nothing, so they stay on the server. Without a scope every other one
// counts, and the table is read straight through; with one, each run of the scope reaches its
// own through the measurements' key — a nested loop the planner may not trade for a scan of
// the whole table (OFFSET 0 keeps the subquery apart).
constexpr const char* kMeasurementGroups =
    "SELECT m.step_name, m.name, m.unit, m.low, m.high, m.outcome, count(*), "
    "array_agg(m.value) FILTER (WHERE m.value IS NOT NULL)";
constexpr const char* kEveryMeasurement = " FROM measurements m WHERE m.outcome <> 'not measured'";
constexpr const char* kMeasurementsOfEachRun =
    " FROM runs r CROSS JOIN LATERAL (SELECT step_name, name, unit, value, low, high, outcome FROM measurements"
    " WHERE run = r.id AND outcome <> 'not measured' OFFSET 0) m";
constexpr const char* kMeasurementGrouping = " GROUP BY m.step_name, m.name, m.unit, m.low, m.high, m.outcome";

constexpr yield::UtcMicros kServerEpoch = 946'684'800'000'000;  // 2000-01-01 in Unix microseconds
constexpr std::uint32_t kFloat8Type = 701;                      // the server's type id of float8

using Column = std::optional<std::string_view>;

/// A big-endian number of `size` bytes at the front of `bytes`.
std::uint64_t BigEndian(std::string_view bytes, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

/// An int4, int8 or float8 column in binary form; nullopt for NULL or the wrong size.
template <typename T>
std::optional<T> BinaryOf(const Column& column) {
  if (!column || column->size() != sizeof(T)) return std::nullopt;
  return std::bit_cast<T>(static_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(
      BigEndian(*column, sizeof(T))));
}

/// A uuid in binary form as text: 0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c11.
std::optional<std::string> UuidOf(const Column& column) {
  if (!column || column->size() != 16) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    const auto byte = static_cast<unsigned char>((*column)[i]);
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

std::optional<std::string> TextOf(const Column& text) {
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

/// Runs `query` as a binary cursor and hands each row of it to `row`, a batch at a time;
/// `row` returns why it cannot take a row, or nothing.
std::string EachRow(CDatabase& db, const std::string& name, const std::string& query,
                    const std::vector<SqlValue>& params, const std::function<std::string(SqlRowView)>& row) {
  SqlResult r = db.Execute("DECLARE " + name + " BINARY NO SCROLL CURSOR FOR " + query, params);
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
  yield::RunSample run;  // its plan is left empty: the query has applied the scope
  const auto runId = UuidOf(v[0]);
  const auto attempt = BinaryOf<std::int32_t>(v[2]);
  const auto start = BinaryOf<std::int64_t>(v[4]);
  const auto outcome = v[5] ? yield::RunOutcomeOf(*v[5]) : std::nullopt;
  if (!runId || !v[3] || !attempt || !start || !outcome)
    return "the database holds a run the report cannot read (run " + runId.value_or("?") + ")";
  run.runId = *runId;
  run.unit = TextOf(v[1]);
  run.attempt = *attempt;
  run.station = *v[3];
  run.start = *start + kServerEpoch;
  run.outcome = *outcome;
  tally.AddRun(run);
  return {};
}

/// A one-dimensional float8[] in binary form into `values`; false if it is not one. The form:
/// dimensions, a has-NULL flag, the element type, each dimension's length and lower bound, then
/// per element its length (−1 for NULL) and its bytes.
bool ReadNumberArray(std::string_view bytes, std::vector<double>& values) {
  if (bytes.size() < 12) return false;
  const auto dimensions = BigEndian(bytes, 4), type = BigEndian(bytes.substr(8), 4);
  if (dimensions == 0) return true;
  if (dimensions != 1 || type != kFloat8Type || bytes.size() < 20) return false;
  const std::size_t count = BigEndian(bytes.substr(12), 4);
  bytes.remove_prefix(20);
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes.size() < 12 || BigEndian(bytes, 4) != 8) return false;  // a NULL was filtered out
    values.push_back(*BinaryOf<double>(Column(bytes.substr(4, 8))));
    bytes.remove_prefix(12);
  }
  return bytes.empty();
}

std::string AddMeasurementGroup(SqlRowView v, yield::CYieldTally& tally, std::vector<double>& values) {
  const auto outcome = v[5] ? yield::MeasurementOutcomeOf(*v[5]) : std::nullopt;
  const auto measured = BinaryOf<std::int64_t>(v[6]);
  values.clear();  // NULL: none of them is a number
  if (!v[0] || !v[1] || !outcome || !measured || (v[7] && !ReadNumberArray(*v[7], values)))
    return "the database holds a measurement the report cannot read";
  tally.AddMeasurements({std::string(*v[0]), std::string(*v[1]), TextOf(v[2]), std::nullopt, BinaryOf<double>(v[3]),
                         BinaryOf<double>(v[4]), *outcome},
                        *measured, values);
  return {};
}

struct YieldQueries {
  std::string runs, measurements;
  std::vector<SqlValue> params;
};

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
  q.measurements = std::string(kMeasurementGroups) + (where.empty() ? kEveryMeasurement : kMeasurementsOfEachRun + where) +
                   kMeasurementGrouping;
  return q;
}

}  // namespace

std::string ReadDatabaseRuns(CDatabase& db, const yield::ReportScope& scope, yield::CYieldTally& tally) {
  const YieldQueries q = YieldQueriesFor(scope);
  // One snapshot for both cursors; planned for reading every row, not the first few, and
  // without compiling the plan (which costs more than it saves on these simple rows).
  SqlResult r = db.Execute(
      "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET LOCAL cursor_tuple_fraction = 1; SET LOCAL jit = off");
  std::string problem = r.ok ? std::string() : r.error;
  if (problem.empty())
    problem = EachRow(db, "yield_runs", q.runs, q.params, [&](const auto& row) { return AddRunRow(row, tally); });
  std::vector<double> values;
  if (problem.empty())
    problem = EachRow(db, "yield_measurements", q.measurements, q.params,
                      [&](const auto& row) { return AddMeasurementGroup(row, tally, values); });
  if (problem.empty()) {
    r = db.Execute("COMMIT");
    if (!r.ok) problem = r.error;
  }
  if (!problem.empty() && db.Connected()) db.Execute("ROLLBACK");
  return problem;
}

}  // namespace orvane::store
