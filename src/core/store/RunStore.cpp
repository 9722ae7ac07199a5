#include "core/store/RunStore.h"

#include <charconv>

namespace orvane::store {
namespace {

// The server takes at most 65535 parameters in one statement.
constexpr std::size_t kMaxParameters = 30000;

SqlValue Number(const std::optional<double>& value) {
  if (!value) return std::nullopt;
  char text[32];
  // The shortest text that reads back as the same double, whatever the locale.
  const auto end = std::to_chars(text, text + sizeof text, *value).ptr;
  return std::string(text, end);
}

/// INSERT INTO `head` VALUES ($1, …), ($n, …) … for `rows` of `columns` values each, in as
/// few statements as the parameter limit allows.
SqlResult InsertRows(CDatabase& db, const std::string& head, std::size_t columns,
                     const std::vector<SqlValue>& values) {
  const std::size_t rowsPerStatement = kMaxParameters / columns;
  SqlResult result;
  result.ok = true;
  for (std::size_t first = 0; first < values.size() && result.ok; first += rowsPerStatement * columns) {
    const std::size_t count = std::min(values.size() - first, rowsPerStatement * columns);
    std::string sql = head + " VALUES ";
    for (std::size_t i = 0; i < count; ++i) {
      if (i % columns == 0) sql += i == 0 ? "(" : "), (";
      else sql += ", ";
      sql += "$" + std::to_string(i + 1);
    }
    sql += ")";
    result = db.Execute(sql, std::vector<SqlValue>(values.begin() + static_cast<std::ptrdiff_t>(first),
                                                   values.begin() + static_cast<std::ptrdiff_t>(first + count)));
  }
  return result;
}

constexpr const char* kInsertRun = R"(
INSERT INTO runs (run_id, unit_id, attempt, plan_name, plan_file, plan_sha256, station,
                  tool_version, model, protocol, started_at, ended_at, outcome)
VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)
ON CONFLICT (run_id) DO NOTHING
RETURNING id)";

constexpr const char* kInsertSteps =
    "INSERT INTO steps (run, position, name, kind, outcome, message, started_at, ended_at)";
constexpr std::size_t kStepColumns = 8;
constexpr const char* kInsertMeasurements =
    "INSERT INTO measurements (run, step, position, step_name, name, value, value_text, unit, "
    "low, high, reference, tolerance, limits, outcome)";
constexpr std::size_t kMeasurementColumns = 14;

}  // namespace

StoreOutcome StoreRun(CDatabase& db, const RunRow& run) {
  auto failed = [&db](const SqlResult& r) {
    if (db.Connected()) db.Execute("ROLLBACK");
    return StoreOutcome{StoreResult::Failed, r.error};
  };
  SqlResult r = db.Execute("BEGIN");
  if (!r.ok) return failed(r);
  r = db.Execute(kInsertRun, {run.runId, run.unitId, std::to_string(run.attempt), run.planName, run.planFile,
                              run.planSha256, run.station, run.toolVersion, run.model, run.protocol,
                              run.start, run.end, run.outcome});
  if (!r.ok) return failed(r);
  if (r.rows.empty()) {  // another push stored it first
    db.Execute("ROLLBACK");
    return {StoreResult::AlreadyStored, {}};
  }
  const SqlValue id = r.rows[0][0];

  std::vector<SqlValue> steps, measurements;
  for (std::size_t s = 0; s < run.steps.size(); ++s) {
    const StepRow& step = run.steps[s];
    const std::string position = std::to_string(s + 1);
    steps.insert(steps.end(), {id, position, step.name, step.kind, step.outcome, step.message, step.start, step.end});
    for (std::size_t m = 0; m < step.measurements.size(); ++m) {
      const MeasurementRow& row = step.measurements[m];
      measurements.insert(measurements.end(),
                          {id, position, std::to_string(m + 1), step.name, row.name, Number(row.number), row.text,
                           row.unit, Number(row.low), Number(row.high), Number(row.reference),
                           Number(row.tolerance), row.limits, row.outcome});
    }
  }
  if (!steps.empty()) r = InsertRows(db, kInsertSteps, kStepColumns, steps);
  if (r.ok && !measurements.empty()) r = InsertRows(db, kInsertMeasurements, kMeasurementColumns, measurements);
  if (r.ok) r = db.Execute("COMMIT");
  if (!r.ok) return failed(r);
  return {StoreResult::Stored, {}};
}

}  // namespace orvane::store
