/*
 * Stores one run with a single parameterized statement. StoreRun flattens the steps and
 * measurements into two JSON arrays with 1-based positions and binds them, with the run's fields,
 * as the fifteen parameters of kInsertRun. Whether the statement returns a row tells a new run
 * from one already there. When a table or column is missing, SchemaProblem supplies the message
 * instead of the server's.
 */
#include "core/store/RunStore.h"

#include <nlohmann/json.hpp>

#include "core/store/Migrations.h"

namespace orvane::store {
namespace {

using json = nlohmann::json;

// One statement, so one round trip and one transaction: the run, then — only when it was not
// there yet — its steps and measurements, which travel as two JSON parameters the server
// turns back into rows. Every value is a bound parameter; the text never changes.
constexpr const char* kInsertRun = R"(
WITH run AS (
  INSERT INTO runs (run_id, unit_id, attempt, plan_name, plan_file, plan_sha256, station,
                    tool_version, model, protocol, started_at, ended_at, outcome)
  VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)
  ON CONFLICT (run_id) DO NOTHING
  RETURNING id),
step AS (
  INSERT INTO steps (run, position, name, kind, outcome, message, started_at, ended_at)
  SELECT run.id, s.position, s.name, s.kind, s.outcome, s.message, s.started_at, s.ended_at
  FROM run, jsonb_to_recordset($14::jsonb) AS s(position integer, name text, kind text, outcome text,
                                                message text, started_at timestamptz, ended_at timestamptz)),
measurement AS (
  INSERT INTO measurements (run, step, position, step_name, name, value, value_text, unit, low, high,
                            reference, tolerance, limits, outcome)
  SELECT run.id, m.step, m.position, m.step_name, m.name, m.value, m.value_text, m.unit, m.low, m.high,
         m.reference, m.tolerance, m.limits, m.outcome
  FROM run, jsonb_to_recordset($15::jsonb) AS m(step integer, position integer, step_name text, name text,
                                                value double precision, value_text text, unit text,
                                                low double precision, high double precision,
                                                reference double precision, tolerance double precision,
                                                limits jsonb, outcome text))
SELECT id FROM run)";

// An empty optional becomes JSON null, which the statement's recordset columns read as SQL NULL.
template <typename T>
json Nullable(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

// limits holds compact JSON text; parsing it nests it as an object inside the measurement, so it
// reaches the jsonb column as JSON, not as a quoted string.
json LimitsOf(const MeasurementRow& m) { return m.limits ? json::parse(*m.limits) : json(nullptr); }

}  // namespace

StoreOutcome StoreRun(CDatabase& db, const RunRow& run) {
  json steps = json::array(), measurements = json::array();
  for (std::size_t s = 0; s < run.steps.size(); ++s) {
    const StepRow& step = run.steps[s];
    // Positions are 1-based. The step's id is not known before the statement runs, so measurements
    // name their step by this same position: the first measurement of the second step carries step
    // 2, position 1.
    steps.push_back({{"position", s + 1}, {"name", step.name}, {"kind", step.kind}, {"outcome", step.outcome},
                     {"message", Nullable(step.message)}, {"started_at", Nullable(step.start)},
                     {"ended_at", Nullable(step.end)}});
    for (std::size_t i = 0; i < step.measurements.size(); ++i) {
      const MeasurementRow& m = step.measurements[i];
      measurements.push_back({{"step", s + 1}, {"position", i + 1}, {"step_name", step.name}, {"name", m.name},
                              {"value", Nullable(m.number)}, {"value_text", Nullable(m.text)},
                              {"unit", Nullable(m.unit)}, {"low", Nullable(m.low)}, {"high", Nullable(m.high)},
                              {"reference", Nullable(m.reference)}, {"tolerance", Nullable(m.tolerance)},
                              {"limits", LimitsOf(m)}, {"outcome", m.outcome}});
    }
  }
  // The values go in the order of $1 to $15 in kInsertRun; the last two are the arrays as JSON
  // text, which the statement casts to jsonb.
  const SqlResult r = db.Execute(kInsertRun, {run.runId, run.unitId, std::to_string(run.attempt), run.planName,
                                              run.planFile, run.planSha256, run.station, run.toolVersion, run.model,
                                              run.protocol, run.start, run.end, run.outcome, steps.dump(),
                                              measurements.dump()});
  if (!r.ok) {
    // No such table or column: the schema is older than this program; say what to do.
    if (db.Connected() && (r.sqlState == "42P01" || r.sqlState == "42703"))
      if (std::string problem = SchemaProblem(db); !problem.empty()) return {StoreResult::Failed, problem};
    // When the connection is gone or SchemaProblem finds nothing wrong, the server's own error is
    // returned.
    return {StoreResult::Failed, r.error};
  }
  // ON CONFLICT DO NOTHING returns no id, and since the step and measurement inserts select FROM
  // run, they insert nothing as well, leaving the stored run's rows untouched.
  if (r.rows.empty()) return {StoreResult::AlreadyStored, {}};  // another push stored it first
  return {StoreResult::Stored, {}};
}

}  // namespace orvane::store
