#include "core/store/Migrations.h"

#include <algorithm>

namespace orvane::store {
namespace {

// Any constant of our own: the key of the advisory lock migrations take turns on.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7291637404512)";

constexpr const char* kMigrationTable = R"(
CREATE TABLE IF NOT EXISTS schema_migrations (
  version    integer PRIMARY KEY,
  name       text NOT NULL,
  applied_at timestamptz NOT NULL DEFAULT now()
))";

// The questions a line asks — yields per period, station and plan, first and last attempts
// of each unit, the measurements that fail most, a measurement's values — start from a
// period of runs (runs_started_at and the station's and plan's indexes), reach their
// measurements through the primary key (run, step, position), and find a unit's attempts
// through runs_unit_attempt. Measurements carry their step's name, so counting them needs no
// join with steps; the failed ones have a small index of their own.
constexpr const char* kRunsStepsMeasurements = R"(
CREATE TABLE runs (
  id           bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  run_id       uuid NOT NULL UNIQUE,
  unit_id      text,
  attempt      integer NOT NULL CHECK (attempt >= 1),
  plan_name    text NOT NULL,
  plan_file    text NOT NULL,
  plan_sha256  text NOT NULL,
  station      text NOT NULL,
  tool_version text NOT NULL,
  model        text NOT NULL,
  protocol     text NOT NULL,
  started_at   timestamptz NOT NULL,
  ended_at     timestamptz NOT NULL,
  outcome      text NOT NULL CHECK (outcome IN ('pass', 'fail', 'error', 'aborted')),
  stored_at    timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX runs_started_at ON runs (started_at);
CREATE INDEX runs_station_started_at ON runs (station, started_at);
CREATE INDEX runs_plan_started_at ON runs (plan_name, started_at);
CREATE INDEX runs_unit_attempt ON runs (unit_id, attempt) INCLUDE (started_at, outcome);

CREATE TABLE steps (
  run        bigint NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
  position   integer NOT NULL,
  name       text NOT NULL,
  kind       text NOT NULL,
  outcome    text NOT NULL CHECK (outcome IN ('pass', 'fail', 'error', 'aborted', 'skipped')),
  message    text,
  started_at timestamptz,
  ended_at   timestamptz,
  PRIMARY KEY (run, position)
);

CREATE TABLE measurements (
  run        bigint NOT NULL,
  step       integer NOT NULL,
  position   integer NOT NULL,
  step_name  text NOT NULL,
  name       text NOT NULL,
  value      double precision,
  value_text text,
  unit       text,
  low        double precision,
  high       double precision,
  reference  double precision,
  tolerance  double precision,
  limits     jsonb,
  outcome    text NOT NULL CHECK (outcome IN ('pass', 'fail', 'not measured')),
  PRIMARY KEY (run, step, position),
  FOREIGN KEY (run, step) REFERENCES steps (run, position) ON DELETE CASCADE
);
CREATE INDEX measurements_failed ON measurements (step_name, name, run) WHERE outcome = 'fail';
)";

}  // namespace

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> kMigrations = {
      {1, "runs, steps and measurements", kRunsStepsMeasurements},
  };
  return kMigrations;
}

int LatestSchemaVersion() { return Migrations().back().version; }

MigrationResult MigrateSchema(CDatabase& db) {
  MigrationResult result;
  auto fail = [&](const SqlResult& r) {
    result.error = r.error;
    if (db.Connected()) db.Execute("ROLLBACK");
    return result;
  };
  for (const Migration& m : Migrations()) {
    SqlResult r = db.Execute("BEGIN");
    if (r.ok) r = db.Execute(kMigrationLock);
    if (r.ok) r = db.Execute(kMigrationTable);
    if (r.ok) r = db.Execute("SELECT 1 FROM schema_migrations WHERE version = $1", {std::to_string(m.version)});
    if (!r.ok) return fail(r);
    const bool present = !r.rows.empty();
    if (!present) {
      r = db.Execute(m.sql);
      if (r.ok)
        r = db.Execute("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)",
                       {std::to_string(m.version), std::string(m.name)});
      if (!r.ok) return fail(r);
    }
    r = db.Execute("COMMIT");
    if (!r.ok) return fail(r);
    if (!present) result.applied.push_back(m.version);
  }
  const SqlResult version = db.Execute("SELECT max(version) FROM schema_migrations");
  if (!version.ok) return fail(version);
  result.version = version.rows.empty() || !version.rows[0][0] ? 0 : std::stoi(*version.rows[0][0]);
  result.ok = true;
  return result;
}

std::string SchemaProblem(CDatabase& db) {
  const SqlResult r = db.Execute("SELECT coalesce(max(version), 0) FROM schema_migrations");
  if (!r.ok && r.sqlState == "42P01")  // undefined_table
    return "the database has no Orvane tables yet: run orvane-cli db init";
  if (!r.ok) return r.error;
  const int version = r.rows.empty() || !r.rows[0][0] ? 0 : std::stoi(*r.rows[0][0]);
  if (version < LatestSchemaVersion())
    return "the database's tables are at version " + std::to_string(version) + ", this program writes version " +
           std::to_string(LatestSchemaVersion()) + ": run orvane-cli db init";
  return {};
}

}  // namespace orvane::store
