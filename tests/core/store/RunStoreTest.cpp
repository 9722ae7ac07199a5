// The store against a real PostgreSQL server (a throwaway cluster per test): the schema's
// migrations, a run stored exactly and only once, hostile texts kept verbatim, a run stored
// whole or not at all, and connections that never hang and never show a password.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/store/Database.h"
#include "core/store/Migrations.h"
#include "core/store/RunRecordReader.h"
#include "core/store/RunStore.h"
#include "support/PostgresCluster.h"
#include "support/TempRoot.h"

namespace orvane::store {
namespace {

using json = nlohmann::json;

// The run record most tests store, built to hit the edge cases: an end time written with a +01:00
// offset, a text value with null limits, a double that needs seventeen digits, a tiny exponent, a
// null value that was not measured, and a skipped step with empty times and a message. The counts
// checked below ("1|3|4") depend on its three steps and four measurements.
const char* kRecord = R"({
  "runId": "0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c11", "attempt": 2, "unit": "SN-0042", "outcome": "fail",
  "station": "bench-7:/dev/serial/by-id/usb-FTDI_FT232R_A10K5ZQX-if00-port0",
  "plan": {"name": "VNX520 end of line", "file": "/plans/vnx520.json", "sha256": "23a5"},
  "tool": {"version": "0.1.0"}, "model": "VNX520", "protocol": "68",
  "start": "2026-12-16T23:35:01.005Z", "end": "2026-12-17T00:35:14.216+01:00",
  "steps": [
    {"name": "probe", "type": "probe", "outcome": "pass", "start": "2026-12-16T23:35:01.006Z",
     "end": "2026-12-16T23:35:01.510Z", "measurements": [
       {"name": "output-mode", "value": "answer", "outcome": "pass", "limits": null}]},
    {"name": "level", "type": "readings", "outcome": "fail", "start": "2026-12-16T23:35:02.100Z",
     "end": "2026-12-16T23:35:04.250Z", "measurements": [
       {"name": "yaw.mean", "value": 359.95, "outcome": "fail", "unit": "deg",
        "limits": {"reference": 90, "tolerance": 1, "spread": 0.2}},
       {"name": "roll.mean", "value": 0.30000000000000004, "outcome": "pass", "unit": "deg",
        "limits": {"low": -2.5e-7}},
       {"name": "rate", "value": null, "outcome": "not measured", "unit": "Hz", "limits": {"low": 4, "high": 6}}]},
    {"name": "calibration", "type": "calibration", "outcome": "skipped", "start": "", "end": "",
     "message": "an earlier step failed", "measurements": []}
  ]})";

// Parses the text with ReadRunRecord. A record that does not parse is a non-fatal failure that
// prints the reader's error, and the caller then gets a default-constructed RunRow so the test can
// go on.
RunRow Row(const std::string& text = kRecord) {
  RunRecordReading reading = ReadRunRecord(text);
  EXPECT_TRUE(reading.run) << reading.error;
  return reading.run.value_or(RunRow{});
}

// Each test gets its own cluster and a CDatabase that is already connected to it. Tests that need
// tables call Migrate first.
class RunStoreTest : public ::testing::Test {
 protected:
  test::CPostgresCluster cluster;
  CDatabase db;

  void SetUp() override {
    ORVANE_REQUIRE_POSTGRES(cluster);
    // A failed connect ends the test here and prints the database's own error.
    ASSERT_TRUE(db.Connect({cluster.Conninfo(), "test"})) << db.Error();
  }
  // An ASSERT inside a void helper returns only from the helper, so the calling test keeps running
  // after a failed migration and fails on its next check.
  void Migrate() {
    const MigrationResult m = MigrateSchema(db);
    ASSERT_TRUE(m.ok) << m.error;
  }
  // Returns one row with the run, step and measurement counts, joined by '|' in the cluster's
  // Query format. Storing kRecord once gives "1|3|4".
  std::string Counts() {
    return cluster.Query("SELECT (SELECT count(*) FROM runs), (SELECT count(*) FROM steps), "
                         "(SELECT count(*) FROM measurements)")
        .at(0);
  }
};

// Before any migration, both SchemaProblem and StoreRun report the same missing-tables message, so
// nothing is written into a missing schema. A second MigrateSchema must apply nothing and add no
// row.
TEST_F(RunStoreTest, MigrationsBuildTheSchemaFromEmptyOnceAndFindNothingToDoAgain) {
  EXPECT_EQ(SchemaProblem(db), "the database has no Orvane tables yet: run orvane-cli db init");
  const StoreOutcome early = StoreRun(db, Row());
  EXPECT_EQ(early.result, StoreResult::Failed);
  EXPECT_EQ(early.error, "the database has no Orvane tables yet: run orvane-cli db init");
  const MigrationResult first = MigrateSchema(db);
  ASSERT_TRUE(first.ok) << first.error;
  // `applied` lists only the versions this call ran. Its single entry equals LatestSchemaVersion,
  // so version 1 is currently the newest.
  EXPECT_EQ(first.applied, std::vector<int>{1});
  EXPECT_EQ(first.version, LatestSchemaVersion());
  EXPECT_EQ(SchemaProblem(db), "");
  EXPECT_EQ(cluster.Query("SELECT version, name FROM schema_migrations"),
            std::vector<std::string>{"1|runs, steps and measurements"});
  // This is the full set of public indexes, sorted as "table.index". A migration that adds, drops
  // or renames an index must change this list.
  EXPECT_EQ(cluster.Query("SELECT tablename || '.' || indexname FROM pg_indexes WHERE schemaname = 'public' "
                          "ORDER BY 1"),
            (std::vector<std::string>{"measurements.measurements_failed", "measurements.measurements_pkey",
                                      "runs.runs_pkey", "runs.runs_plan_started_at", "runs.runs_run_id_key",
                                      "runs.runs_started_at", "runs.runs_station_started_at",
                                      "runs.runs_unit_attempt", "schema_migrations.schema_migrations_pkey",
                                      "steps.steps_pkey"}));

  // Running the migration again leaves the version as it was and keeps exactly one
  // schema_migrations row.
  const MigrationResult again = MigrateSchema(db);
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.applied, std::vector<int>{});
  EXPECT_EQ(again.version, first.version);
  EXPECT_EQ(cluster.Query("SELECT count(*) FROM schema_migrations"), std::vector<std::string>{"1"});
}

TEST_F(RunStoreTest, ARunIsStoredExactlyWithItsStepsAndMeasurements) {
  Migrate();
  const StoreOutcome stored = StoreRun(db, Row());
  ASSERT_EQ(stored.result, StoreResult::Stored) << stored.error;

  // SET TIME ZONE 'UTC' makes the timestamptz text independent of the server's setting. The end
  // written with +01:00 comes back one hour earlier with +00, which shows the offset was applied
  // and not dropped.
  EXPECT_EQ(cluster.Query("SET TIME ZONE 'UTC'; SELECT run_id, unit_id, attempt, plan_name, plan_file, "
                          "plan_sha256, station, tool_version, model, protocol, started_at, ended_at, outcome "
                          "FROM runs"),
            std::vector<std::string>{
                "0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c11|SN-0042|2|VNX520 end of line|/plans/vnx520.json|23a5|"
                "bench-7:/dev/serial/by-id/usb-FTDI_FT232R_A10K5ZQX-if00-port0|0.1.0|VNX520|68|"
                "2026-12-16 23:35:01.005+00|2026-12-16 23:35:14.216+00|fail"});
  // Positions start at 1 in record order. The skipped step's empty start and end become NULL, and
  // only that step has a message. PostgreSQL prints fractional seconds without trailing zeros, so
  // .510 reads back as .51.
  EXPECT_EQ(cluster.Query("SET TIME ZONE 'UTC'; SELECT s.position, s.name, s.kind, s.outcome, s.message, "
                          "s.started_at, s.ended_at FROM steps s JOIN runs r ON r.id = s.run ORDER BY s.position"),
            (std::vector<std::string>{
                "1|probe|probe|pass|NULL|2026-12-16 23:35:01.006+00|2026-12-16 23:35:01.51+00",
                "2|level|readings|fail|NULL|2026-12-16 23:35:02.1+00|2026-12-16 23:35:04.25+00",
                "3|calibration|calibration|skipped|an earlier step failed|NULL|NULL"}));
  // Numbers come back as the same doubles (shortest exact text), limits as given.
  EXPECT_EQ(cluster.Query("SELECT step, position, step_name, name, value, value_text, unit, low, high, "
                          "reference, tolerance, limits, outcome FROM measurements ORDER BY step, position"),
            (std::vector<std::string>{
                "1|1|probe|output-mode|NULL|answer|NULL|NULL|NULL|NULL|NULL|NULL|pass",
                "2|1|level|yaw.mean|359.95|NULL|deg|89|91|90|1|"
                "{\"spread\": 0.2, \"reference\": 90, \"tolerance\": 1}|fail",
                "2|2|level|roll.mean|0.30000000000000004|NULL|deg|-2.5e-07|NULL|NULL|NULL|{\"low\": -0.00000025}|pass",
                "2|3|level|rate|NULL|NULL|Hz|4|6|NULL|NULL|{\"low\": 4, \"high\": 6}|not measured"}));
}

// Storing the same record again returns AlreadyStored and adds no rows. Changing only the run id
// gives a second full copy, doubling every count from "1|3|4" to "2|6|8".
TEST_F(RunStoreTest, ARunStoredTwiceIsStoredOnce) {
  Migrate();
  EXPECT_EQ(StoreRun(db, Row()).result, StoreResult::Stored);
  EXPECT_EQ(Counts(), "1|3|4");
  const StoreOutcome again = StoreRun(db, Row());
  EXPECT_EQ(again.result, StoreResult::AlreadyStored) << again.error;
  EXPECT_EQ(Counts(), "1|3|4");
  // The same record under another run id is another run.
  json other = json::parse(kRecord);
  // Only the last character differs from kRecord's run id.
  other["runId"] = "0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c12";
  EXPECT_EQ(StoreRun(db, Row(other.dump())).result, StoreResult::Stored);
  EXPECT_EQ(Counts(), "2|6|8");
}

// The two units are text that looks like SQL, plus non-ASCII, quote, backslash, $1 and %s. Both go
// in as the unit and as a measurement value, and both must come back unchanged.
TEST_F(RunStoreTest, HostileAndForeignTextsAreStoredVerbatim) {
  Migrate();
  const std::vector<std::string> units = {"A'); DROP TABLE runs; --", "单元-7 \"q\" \\ $1 %s"};
  int n = 0;
  for (const std::string& unit : units) {
    json record = json::parse(kRecord);
    // The ids end in …c20 and …c21, so each record is a new run rather than AlreadyStored.
    record["runId"] = "0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c2" + std::to_string(n++);
    record["unit"] = unit;
    // The value is the same text as the unit, so the query below can compare the two columns
    // inside the database.
    record["steps"][0]["measurements"][0]["value"] = unit;
    const StoreOutcome stored = StoreRun(db, Row(record.dump()));
    ASSERT_EQ(stored.result, StoreResult::Stored) << stored.error;
  }
  // 't' is PostgreSQL's text for boolean true. The join picks each run's output-mode measurement.
  EXPECT_EQ(cluster.Query("SELECT r.unit_id = m.value_text, r.unit_id FROM runs r JOIN measurements m ON m.run = r.id "
                          "AND m.name = 'output-mode' ORDER BY r.id"),
            (std::vector<std::string>{"t|" + units[0], "t|" + units[1]}));
  // octet_length and std::string::size both count bytes, so multi-byte characters match only if
  // they were stored byte for byte.
  EXPECT_EQ(cluster.Query("SELECT octet_length(unit_id) FROM runs ORDER BY id"),
            (std::vector<std::string>{std::to_string(units[0].size()), std::to_string(units[1].size())}));
}

// The trigger makes the first measurement insert raise an error. Zero runs and zero steps
// afterwards mean none of the run's rows were kept.
TEST_F(RunStoreTest, ARunThatFailsHalfwayLeavesNothingBehind) {
  Migrate();
  cluster.Query("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                "$$BEGIN RAISE EXCEPTION 'the disk is full'; END$$; "
                "CREATE TRIGGER refuse BEFORE INSERT ON measurements FOR EACH ROW EXECUTE FUNCTION refuse()");
  const StoreOutcome failed = StoreRun(db, Row());
  EXPECT_EQ(failed.result, StoreResult::Failed);
  // The server's own exception text must reach the caller inside the error.
  EXPECT_NE(failed.error.find("the disk is full"), std::string::npos) << failed.error;
  EXPECT_EQ(Counts(), "0|0|0");

  // The same connection stores it once the server takes it.
  cluster.Query("DROP TRIGGER refuse ON measurements");
  // The same CDatabase object stores the run after the failed attempt, so a failed store leaves
  // the connection usable.
  const StoreOutcome stored = StoreRun(db, Row());
  EXPECT_EQ(stored.result, StoreResult::Stored) << stored.error;
  EXPECT_EQ(Counts(), "1|3|4");

  // A server gone between two runs: a failure, not a hang.
  ASSERT_TRUE(cluster.Stop()) << cluster.Problem();
  json next = json::parse(kRecord);
  next["runId"] = "0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c13";
  EXPECT_EQ(StoreRun(db, Row(next.dump())).result, StoreResult::Failed);
  EXPECT_FALSE(db.Connected());
}

// The role's password comes from a pgpass file named by PGPASSFILE. A failed login must report the
// authentication failure without any part of either password. "Sesame" is common to both
// passwords, so a single search covers each of them.
TEST_F(RunStoreTest, AFailedConnectionNeverShowsThePassword) {
  cluster.Query("CREATE ROLE station LOGIN PASSWORD 'Right-Sesame-1'");
  test::TempRoot home;
  const auto passfile = home.Path() / "pgpass";
  // Each call rewrites the whole file with one host:port:database:user:password line. The
  // wildcards match any host, port and database for the role `station`.
  auto usePassword = [&](const std::string& password) {
    std::ofstream(passfile) << "*:*:*:station:" << password << "\n";
    ::chmod(passfile.c_str(), 0600);  // libpq ignores a password file others can read
  };
  ::setenv("PGPASSFILE", passfile.c_str(), 1);
  usePassword("Wrong-Sesame-2");
  CDatabase station;
  EXPECT_FALSE(station.Connect({cluster.Conninfo("orvane", "station"), "test"}));
  EXPECT_NE(station.Error().find("password authentication failed"), std::string::npos) << station.Error();
  EXPECT_EQ(station.Error().find("Sesame"), std::string::npos) << station.Error();

  usePassword("Right-Sesame-1");
  EXPECT_TRUE(station.Connect({cluster.Conninfo("orvane", "station"), "test"})) << station.Error();
  // A password in the connection string is refused before anything is sent.
  EXPECT_FALSE(station.Connect({cluster.Conninfo("orvane", "station") + " password=Right-Sesame-1", "test"}));
  // When a password in the connection string is refused, the message must not repeat it either.
  EXPECT_EQ(station.Error().find("Sesame"), std::string::npos) << station.Error();
  ::unsetenv("PGPASSFILE");
}

// The listening socket takes connections into its queue but never accepts or writes, so the client
// waits for a first message that never comes. It is named in the libpq socket-file form inside the
// folder passed as host.
TEST(Database, AServerThatDoesNotAnswerEndsTheWaitAtItsLimits) {
  // A socket that takes connections into its queue and never says a word.
  test::TempRoot folder;
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (folder.Path() / ".s.PGSQL.5432").string();
  // `address{}` is zero-filled, and copying at most sizeof sun_path − 1 bytes keeps the last byte
  // as the terminator.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);

  CDatabase db;
  const auto start = std::chrono::steady_clock::now();
  ConnectionOptions options{"host=" + folder.Path().string() + " dbname=line user=station", "test"};
  // A limit of 2 s must make the wait last at least 1.5 s, showing it ran to the limit instead of
  // failing early. It must also end well under 20 s, and the error must say it was a timeout.
  options.connectTimeoutSeconds = 2;
  EXPECT_FALSE(db.Connect(options));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 1.5);
  EXPECT_LT(seconds, 20) << "the connect timeout did not end the wait";
  EXPECT_NE(db.Error().find("timeout"), std::string::npos) << db.Error();
  ::close(listener);
}

// No migration is needed here. A one-second statement limit must stop pg_sleep(30), return the
// exact message, and leave the connection closed.
TEST_F(RunStoreTest, AStatementThatOutlastsItsLimitFailsAndClosesTheConnection) {
  CDatabase slow;
  ConnectionOptions options{cluster.Conninfo(), "test"};
  options.statementSeconds = 1;
  ASSERT_TRUE(slow.Connect(options)) << slow.Error();
  const auto start = std::chrono::steady_clock::now();
  const SqlResult r = slow.Execute("SELECT pg_sleep(30)");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "the database did not answer within 1 s");
  EXPECT_LT(seconds, 20);
  EXPECT_FALSE(slow.Connected());
}

}  // namespace
}  // namespace orvane::store
