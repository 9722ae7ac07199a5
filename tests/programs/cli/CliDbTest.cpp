// orvane-cli db and the step of `test` that stores each run, against a real PostgreSQL
// server (a throwaway cluster per test): the schema made once, a spool pushed twice leaving
// the database equal to the records, runs spooled while the server is away and stored when it
// is back, no password ever shown, four stations storing at once, and a line of four
// fixtures testing units through a server outage.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "CliDb.h"
#include "core/store/RecordSpool.h"
#include "core/store/RunRecordReader.h"
#include "support/CliHarness.h"
#include "support/PostgresCluster.h"
#include "support/RunRecords.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using store::CRecordSpool;
using cli::CCliReport;
using cli::CliOptions;

// A unit id holding a single quote and SQL text; the tests check that it lands in the runs table
// as exactly one row, character for character, and that the table is still there afterwards.
constexpr const char* kHostileUnit = "A'); DROP TABLE runs; --";

/// orvane-cli with `args`, started now; its output goes to <folder>/<name>.out and .err.
pid_t StartCli(const fs::path& folder, const std::vector<std::string>& args, const std::string& name) {
  // Returns the child's pid at once, without waiting; FinishCli must be given the same folder and
  // name so it reads the files this child writes.
  return Spawn(ORVANE_CLI_PATH, args, folder / (name + ".out"), folder / (name + ".err"));
}

// Blocks until the child ends, then reads both output files whole; the status keeps CliResult's
// default when the pid is not positive, waitpid fails or the child was ended by a signal, so a
// crash never reads as a clean exit.
CliResult FinishCli(pid_t pid, const fs::path& folder, const std::string& name) {
  CliResult result;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = ReadWholeFile(folder / (name + ".out"));
  result.err = ReadWholeFile(folder / (name + ".err"));
  return result;
}

// Counts newline characters: one message ending in '\n' gives 1, and a text with no final newline
// gives 0 for its last line.
std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

/// Every record file under `folders`, as rows by run id.
std::map<std::string, store::RunRow> RecordsIn(const std::vector<fs::path>& folders) {
  // Keyed by run id, so a file repeating an id overwrites the earlier row; a file that cannot be
  // read fails the test, but the scan goes on to the remaining files.
  std::map<std::string, store::RunRow> runs;
  for (const fs::path& folder : folders)
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.path().extension() != ".json") continue;
      const store::RunRecordReading reading = store::ReadRunRecordFile(entry.path());
      EXPECT_TRUE(reading.run) << entry.path() << ": " << reading.error;
      if (reading.run) runs[reading.run->runId] = *reading.run;
    }
  return runs;
}

std::map<std::string, store::RunRow> RunsInDatabase(const CPostgresCluster& cluster) {
  // Each stored row is read back through the same record reader, so the two maps compare as RunRow
  // values and not as text.
  std::map<std::string, store::RunRow> runs;
  for (const std::string& line : StoredRecords(cluster)) {
    const store::RunRecordReading reading = store::ReadRunRecord(line);
    EXPECT_TRUE(reading.run) << line << ": " << reading.error;
    if (reading.run) runs[reading.run->runId] = *reading.run;
  }
  return runs;
}

// Each test gets its own cluster and temporary root; SetUp points ORVANE_DB at the cluster, and
// both spawned processes and in-process calls read it from the environment.
class CliDbTest : public ::testing::Test {
 protected:
  CPostgresCluster cluster;
  TempRoot root;
  fs::path records = root.Path() / "records";
  // A fixed seed, so the generated records are the same on every run of the test.
  std::mt19937_64 random{20261216};

  void SetUp() override {
    ORVANE_REQUIRE_POSTGRES(cluster);
    fs::create_directories(records);
    ::setenv("ORVANE_DB", cluster.Conninfo().c_str(), 1);
  }
  // Removing the variable keeps a later test in the same binary from inheriting a database it did
  // not set up.
  void TearDown() override { ::unsetenv("ORVANE_DB"); }

  // Every call writes cli.out and cli.err in the root and overwrites the last call's files, so
  // calls through this helper must not overlap.
  CliResult Cli(const std::vector<std::string>& args) {
    return FinishCli(StartCli(root.Path(), args, "cli"), root.Path(), "cli");
  }
  // The ASSERT here only returns from this helper; the calling test carries on even when init
  // failed.
  void Init() {
    const CliResult r = Cli({"db", "init"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  fs::path AddRun(const fs::path& folder, const std::string& unit, int attempt, const std::string& outcome,
                  const std::string& station = "bench-7:/dev/serial/by-id/usb-fixture1-if00-port0") {
    return WriteRunRecord(folder, MakeRunRecord(random, unit, attempt, outcome, station));
  }
  // Equal sizes and equal maps together mean every recorded run is stored once with the same
  // fields and the database holds nothing more.
  void ExpectDatabaseEquals(const std::vector<fs::path>& folders) {
    const auto inFolders = RecordsIn(folders);
    const auto inDatabase = RunsInDatabase(cluster);
    EXPECT_EQ(inDatabase.size(), inFolders.size());
    EXPECT_TRUE(inDatabase == inFolders) << "the database differs from the records";
  }
};

TEST_F(CliDbTest, InitOnceThenAPushTwiceLeavesTheDatabaseEqualToTheRecords) {
  // Before init the push exits 1 and points the user at db init.
  CliResult r = Cli({"db", "push", "--records", records.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("run orvane-cli db init"), std::string::npos) << r.err;
  r = Cli({"db", "init"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "schema_version=1 applied=1\n");
  // A second init applies nothing: the schema version is reported and the applied list is empty.
  r = Cli({"--json", "db", "init"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(json::parse(r.out, nullptr, false), json::parse(R"({"schema_version":1,"applied":[]})"));

  // What test spooled while the server was away: a unit tested twice, another, a hostile unit
  // id, one record listed twice and one whose file has gone since.
  const std::vector<fs::path> runs = {AddRun(records, "SN-1", 1, "fail"), AddRun(records, "SN-1", 2, "pass"),
                                      AddRun(records, "SN-2", 1, "pass"), AddRun(records, kHostileUnit, 1, "error")};
  // The spool ends up with six lines: the four runs, runs[0] a second time and a path whose file
  // does not exist.
  CRecordSpool spool(records);
  for (const fs::path& run : runs) ASSERT_TRUE(spool.Append(run)) << spool.Error();
  ASSERT_TRUE(spool.Append(runs[0]));
  ASSERT_TRUE(spool.Append(records / "gone" / "x.json"));

  // Exit 2 reports the missing file; the repeated line is counted in neither stored nor
  // already_stored, the missing file is not counted as left, and the spool file is removed anyway.
  r = Cli({"db", "push", "--records", records.string()});
  EXPECT_EQ(r.status, 2) << "a record that can never be stored is said";
  EXPECT_EQ(r.out, "stored=4 already_stored=0 left=0\n");
  EXPECT_NE(r.err.find((records / "gone" / "x.json").string() + ": no such file"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(spool.File()));
  ExpectDatabaseEquals({records});

  // Two tests spooled the same runs: the second push, from the records folder itself (the
  // default), stores none of them again.
  for (const fs::path& run : runs) ASSERT_TRUE(spool.Append(run));
  // Without --records the push uses the current directory, so the working directory is moved there
  // for the call and restored right after.
  const fs::path here = fs::current_path();
  fs::current_path(records);
  r = Cli({"--json", "db", "push"});
  fs::current_path(here);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(json::parse(r.out, nullptr, false), json::parse(R"({"stored":0,"already_stored":4,"left":0})"));
  ExpectDatabaseEquals({records});
  // Every other unit id starts with "SN", so the LIKE pattern selects only the quoted unit.
  EXPECT_EQ(cluster.Query("SELECT unit_id FROM runs WHERE unit_id LIKE 'A%'"), std::vector<std::string>{kHostileUnit});
  EXPECT_FALSE(fs::exists(spool.File()));
}

TEST_F(CliDbTest, ARunIsSpooledWhileTheServerIsAwayAndStoredFirstWhenItIsBack) {
  Init();
  CliOptions options;
  options.command = "test";
  // Calls the store step in process; it must never write to the normal output, and err is replaced
  // on each call.
  auto store = [&](const fs::path& record, bool asJson, std::string& err) {
    std::ostringstream out, errors;
    CCliReport report(asJson, out, errors);
    const cli::RunDelivery delivery = cli::StoreRunOrSpool(options, report, records, record);
    err = errors.str();
    EXPECT_EQ(out.str(), "");
    return delivery;
  };
  std::string err;
  CRecordSpool spool(records);

  ::unsetenv("ORVANE_DB");
  // With ORVANE_DB unset the step reports NoDatabase, prints nothing and creates no spool file.
  EXPECT_EQ(store(AddRun(root.Path() / "elsewhere", "SN-0", 1, "pass"), false, err), cli::RunDelivery::NoDatabase);
  EXPECT_EQ(err, "");
  EXPECT_FALSE(fs::exists(spool.File()));
  ::setenv("ORVANE_DB", cluster.Conninfo().c_str(), 1);

  // With the server stopped each run is spooled and reported in exactly one line.
  ASSERT_TRUE(cluster.Stop()) << cluster.Problem();
  const fs::path first = AddRun(records, "SN-1", 1, "fail");
  EXPECT_EQ(store(first, false, err), cli::RunDelivery::Spooled);
  EXPECT_EQ(LineCount(err), 1u) << err;
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(err.rfind("orvane-cli: the run is not in the database: cannot reach the database (ORVANE_DB): ", 0), 0u)
      << err;
  EXPECT_NE(err.find("its record is spooled in " + spool.File().string() + " for orvane-cli db push"),
            std::string::npos)
      << err;

  const fs::path second = AddRun(records, "SN-1", 2, "pass");
  // In JSON mode the one line of err is a JSON object naming the spooled record and the spool
  // file.
  EXPECT_EQ(store(second, true, err), cli::RunDelivery::Spooled);
  ASSERT_EQ(LineCount(err), 1u) << err;
  const json line = json::parse(err, nullptr, false);
  EXPECT_EQ(line["spooled"], second.string());
  EXPECT_EQ(line["spool"], spool.File().string());
  // Spool lines are paths relative to the records folder, in the order they were appended.
  EXPECT_EQ(spool.Lines(), (std::vector<std::string>{fs::relative(first, records), fs::relative(second, records)}));

  // Back: the next run pushes the spool first, then stores itself, and says nothing.
  ASSERT_TRUE(cluster.Start()) << cluster.Problem();
  const fs::path third = AddRun(records, "SN-2", 1, "pass");
  // The spool is pushed before the new run is stored, which gives the insertion order SN-1|1,
  // SN-1|2, SN-2|1 checked below.
  EXPECT_EQ(store(third, false, err), cli::RunDelivery::Stored);
  EXPECT_EQ(err, "");
  EXPECT_FALSE(fs::exists(spool.File()));
  ExpectDatabaseEquals({records});
  EXPECT_EQ(cluster.Query("SELECT unit_id, attempt FROM runs ORDER BY id"),
            (std::vector<std::string>{"SN-1|1", "SN-1|2", "SN-2|1"}));

  // A password in the setting: refused before connecting, spooled, and never repeated.
  ::setenv("ORVANE_DB", (cluster.Conninfo() + " password=Sesame-42").c_str(), 1);
  // A password in the setting is refused before any connection; the run is still spooled, and the
  // message names ~/.pgpass but never the password itself.
  EXPECT_EQ(store(AddRun(records, "SN-3", 1, "pass"), false, err), cli::RunDelivery::Spooled);
  EXPECT_EQ(LineCount(err), 1u) << err;
  EXPECT_NE(err.find("put the password in ~/.pgpass"), std::string::npos) << err;
  EXPECT_EQ(err.find("Sesame"), std::string::npos) << err;
  // db init with the same setting exits 2 and also never repeats the password.
  const CliResult r = Cli({"db", "init"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find("Sesame"), std::string::npos) << r.err;
}

TEST(CliDb, ATestKeepsTheUnitsStatusWhenItsDatabaseIsAway) {
  // The simulated module reports yaw 359.95, against the plan's reference of 90 with tolerance 1,
  // so the unit fails.
  CliHarness h("VNX520", {"--attitude", "1.5,-2.5,359.95"});
  ASSERT_TRUE(h.Ready());
  const auto plan = h.Root() / "plan.json";
  std::ofstream(plan) << R"({"name": "level only", "model": "VNX520", "steps": [
      {"name": "level", "type": "readings", "count": 4, "yaw": {"reference": 90, "tolerance": 1}}]})";
  // Nothing listens there.
  ::setenv("ORVANE_DB", ("host=" + (h.Root() / "no-server").string() + " dbname=line").c_str(), 1);
  const CliResult r = h.Run("VNX520", {"test", plan.string(), "--unit-id", "SN7", "--records",
                                       h.Root().string(), "--no-prompt"});
  ::unsetenv("ORVANE_DB");
  // Exit 4 is the unit's own failing status; the unreachable database does not change it.
  EXPECT_EQ(r.status, 4) << r.err;
  const auto record = h.Root() / "SN7" / "attempt-1.json";
  EXPECT_TRUE(fs::exists(record));
  // The spool sits at the records root and holds the record's path relative to that root.
  EXPECT_EQ(ReadWholeFile(h.Root() / "db-spool"), "SN7/attempt-1.json\n") << "the run was not spooled";
  std::istringstream lines(r.err);
  int said = 0;
  // Counts the stderr lines that start with the run's database message; exactly one is allowed.
  for (std::string line; std::getline(lines, line);) said += line.rfind("orvane-cli: the run ", 0) == 0;
  EXPECT_EQ(said, 1) << r.err;
}

TEST_F(CliDbTest, FourStationsStoreAtOnceEachRunOnce) {
  Init();
  constexpr int kStations = 4, kRuns = 100;
  std::vector<fs::path> folders;
  std::vector<std::vector<fs::path>> made(kStations);
  for (int s = 0; s < kStations; ++s) {
    folders.push_back(root.Path() / ("station" + std::to_string(s)));
    // Unit i/2 with attempt 1 + i%2 gives 50 units with two attempts each; i%5 == 0 marks 20 of
    // the 100 runs as failed.
    for (int i = 0; i < kRuns; ++i)
      made[s].push_back(AddRun(folders[s], "S" + std::to_string(s) + "-" + std::to_string(i / 2), 1 + i % 2,
                               i % 5 == 0 ? "fail" : "pass", "bench-" + std::to_string(s) + ":/dev/ttyUSB0"));
  }
  using Clock = std::chrono::steady_clock;
  // Seconds elapsed since a given start, as a double.
  auto seconds = [](Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); };

  // As test stores each run when it ends: one connection per run, four processes at once.
  auto start = Clock::now();
  std::vector<pid_t> children;
  for (int s = 0; s < kStations; ++s) {
    const pid_t child = ::fork();
    // Each child stores its station's runs in order with the default options, the same way test
    // stores a run when it ends.
    if (child == 0) {
      CliOptions options;
      int stored = 0;
      for (const fs::path& record : made[s]) {
        std::ostringstream out, err;
        CCliReport report(false, out, err);
        stored += cli::StoreRunOrSpool(options, report, folders[s], record) == cli::RunDelivery::Stored;
      }
      ::_exit(stored == kRuns ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a station did not store all its runs";
  }
  // The time includes forking and every connection, so oneByOne is the wall time of all 400
  // single-run stores.
  const double oneByOne = seconds(start);

  // Four db push at once, each of its station's spool.
  std::vector<fs::path> spooled;
  for (int s = 0; s < kStations; ++s) {
    spooled.push_back(root.Path() / ("spooled" + std::to_string(s)));
    CRecordSpool spool(spooled[s]);
    for (int i = 0; i < kRuns; ++i)
      ASSERT_TRUE(spool.Append(AddRun(spooled[s], "P" + std::to_string(s) + "-" + std::to_string(i), 1, "pass")));
  }
  start = Clock::now();
  std::vector<pid_t> pushes;
  // All four pushes are started before any is waited on, so they run at the same time, each
  // writing its own push<s> output files.
  for (int s = 0; s < kStations; ++s)
    pushes.push_back(StartCli(root.Path(), {"db", "push", "--records", spooled[s].string()}, "push" + std::to_string(s)));
  for (int s = 0; s < kStations; ++s) {
    const CliResult r = FinishCli(pushes[s], root.Path(), "push" + std::to_string(s));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "stored=100 already_stored=0 left=0\n");
  }
  const double pushed = seconds(start);

  // Four db push at once of one shared spool: every run stored once among them.
  const fs::path shared = root.Path() / "shared";
  // One spool shared by four pushes run at once, to check that concurrent pushes share out the
  // work.
  CRecordSpool spool(shared);
  for (int i = 0; i < kRuns; ++i) ASSERT_TRUE(spool.Append(AddRun(shared, "Q-" + std::to_string(i), 1, "pass")));
  pushes.clear();
  for (int s = 0; s < kStations; ++s)
    pushes.push_back(StartCli(root.Path(), {"--json", "db", "push", "--records", shared.string()}, "shared" + std::to_string(s)));
  int stored = 0, already = 0;
  for (int s = 0; s < kStations; ++s) {
    const CliResult r = FinishCli(pushes[s], root.Path(), "shared" + std::to_string(s));
    EXPECT_EQ(r.status, 0) << r.err;
    const json summary = json::parse(r.out, nullptr, false);
    stored += summary.value("stored", 0);
    already += summary.value("already_stored", 0);
  }
  // Across all four the stored counts must add up to exactly 100; already_stored may add more,
  // because a run can be seen by several pushes.
  EXPECT_EQ(stored, kRuns);
  EXPECT_GE(stored + already, kRuns);
  EXPECT_FALSE(fs::exists(spool.File()));

  folders.insert(folders.end(), spooled.begin(), spooled.end());
  folders.push_back(shared);
  ExpectDatabaseEquals(folders);
  // 400 runs stored one by one, plus 400 pushed, plus 100 from the shared spool, gives 900 rows
  // and 900 distinct run ids.
  EXPECT_EQ(cluster.Query("SELECT count(*), count(DISTINCT run_id) FROM runs"), std::vector<std::string>{"900|900"});
  // Only the first phase uses a /dev/ttyUSB0 station; 20 failures out of 100 runs per station
  // gives 80 fail and 320 pass.
  EXPECT_EQ(cluster.Query("SELECT outcome, count(*) FROM runs WHERE station LIKE '%:/dev/ttyUSB0' GROUP BY 1 ORDER BY 1"),
            (std::vector<std::string>{"fail|80", "pass|320"}));
  // Only a figure for the log: no speed is asserted.
  std::printf("[ figures  ] %d runs from %d processes at once: %.0f runs/s one connection per run (as test), "
              "%.0f runs/s by db push\n",
              kStations * kRuns, kStations, kStations * kRuns / oneByOne, kStations * kRuns / pushed);
}

// The line end to end: four fixtures (four simulated modules), each testing 25 units one after
// the other with orvane-cli test, all four at once, into one database that is stopped in the
// middle and started again.
TEST_F(CliDbTest, FourFixturesTestTwentyFiveUnitsEachThroughAServerOutage) {
  Init();
  constexpr int kFixtures = 4, kUnits = 25;
  std::vector<std::unique_ptr<CliHarness>> fixtures;
  std::vector<fs::path> folders;
  for (int f = 0; f < kFixtures; ++f) {
    // The last fixture's units all point 5° off: they fail.
    fixtures.push_back(std::make_unique<CliHarness>(
        "TRX110", std::vector<std::string>{"--attitude", f == kFixtures - 1 ? "0,0,5" : "0,0,0"}));
    ASSERT_TRUE(fixtures.back()->Ready());
    folders.push_back(records / ("fixture" + std::to_string(f)));
    fs::create_directories(folders.back());
  }
  const fs::path plan = root.Path() / "plan.json";
  std::ofstream(plan) << R"({"name": "level", "model": "TRX110", "steps": [
      {"name": "level", "type": "readings", "count": 3, "yaw": {"reference": 0, "tolerance": 2}}]})";

  // Atomic because all four station threads update these counts.
  std::atomic<int> finished{0}, saidSpooled{0};
  // Each vector is filled only by its own thread and is read only after the joins.
  std::vector<std::vector<int>> statuses(kFixtures);
  std::vector<std::thread> stations;
  for (int f = 0; f < kFixtures; ++f)
    stations.emplace_back([&, f] {
      for (int u = 0; u < kUnits; ++u) {
        // The first unit of fixture 0 uses the quoted unit id, so that id also goes through the
        // spool and push path.
        const std::string unit = f == 0 && u == 0 ? kHostileUnit : "F" + std::to_string(f) + "-" + std::to_string(u);
        const CliResult r = fixtures[f]->Run("TRX110", {"test", plan.string(), "--unit-id", unit, "--records",
                                                        folders[f].string(), "--no-prompt"});
        statuses[f].push_back(r.status);
        if (r.err.find("its record is spooled in") != std::string::npos) ++saidSpooled;
        ++finished;
      }
    });
  // The server goes away after about a third of the runs and comes back after two thirds.
  const auto waitFor = [&](int runs) {
    // Polls every 10 ms for at most 12000 tries, about 120 s, and then returns whether or not the
    // count was reached.
    for (int i = 0; i < 12000 && finished < runs; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  // Stops at 33 finished runs (100 / 3) and starts again at 66 (200 / 3), both by integer
  // division.
  waitFor(kFixtures * kUnits / 3);
  ASSERT_TRUE(cluster.Stop()) << cluster.Problem();
  const int stoppedAt = finished;
  waitFor(kFixtures * kUnits * 2 / 3);
  const int startedAt = finished;
  ASSERT_TRUE(cluster.Start()) << cluster.Problem();
  for (std::thread& t : stations) t.join();
  // Runs must have finished while the server was down; saidSpooled below checks that some of them
  // were actually spooled.
  EXPECT_LT(stoppedAt, startedAt);

  // Every run ended with its unit's status, whatever the database did.
  for (int f = 0; f < kFixtures; ++f)
    EXPECT_EQ(statuses[f], std::vector<int>(kUnits, f == kFixtures - 1 ? 4 : 0)) << "fixture " << f;

  // Every run is in the database or in its fixture's spool, and none is in both.
  const auto inRecords = RecordsIn(folders);
  // The fixture folders must hold all 100 run records.
  ASSERT_EQ(inRecords.size(), static_cast<std::size_t>(kFixtures * kUnits));
  const auto stored = RunsInDatabase(cluster);
  std::size_t spooled = 0;
  for (const fs::path& folder : folders) {
    // Spool lines are relative to the fixture folder; a run must never be found both stored and
    // spooled.
    const auto lines = CRecordSpool(folder).Lines();
    ASSERT_TRUE(lines) << folder;
    for (const std::string& line : *lines) {
      const store::RunRecordReading reading = store::ReadRunRecordFile(folder / line);
      ASSERT_TRUE(reading.run) << line;
      EXPECT_EQ(stored.count(reading.run->runId), 0u) << line << " is stored and spooled";
      ++spooled;
    }
  }
  // Stored plus spooled equals all records, so each run is in exactly one of the two places.
  EXPECT_EQ(stored.size() + spooled, inRecords.size());
  EXPECT_GT(saidSpooled, 0) << "no run met the outage";

  // db push twice for each fixture: the database then equals the records, each run once.
  for (int pass = 0; pass < 2; ++pass)
    for (const fs::path& folder : folders) {
      const CliResult r = Cli({"db", "push", "--records", folder.string()});
      EXPECT_EQ(r.status, 0) << r.err;
      if (pass == 1) {
        // The first pass empties every spool, so the second finds nothing to store, nothing
        // already stored and nothing left.
        EXPECT_EQ(r.out, "stored=0 already_stored=0 left=0\n") << folder;
      }
    }
  ExpectDatabaseEquals(folders);
  std::map<std::string, int> recorded;
  // Counts of each outcome as the record files give them, compared with the same counts in the
  // database.
  for (const auto& [id, run] : inRecords) ++recorded[run.outcome];
  EXPECT_EQ(cluster.Query("SELECT outcome, count(*) FROM runs GROUP BY outcome ORDER BY outcome"),
            (std::vector<std::string>{"fail|" + std::to_string(recorded["fail"]),
                                      "pass|" + std::to_string(recorded["pass"])}));
  // Inside the SQL literal the single quote is doubled, so this matches the unit id exactly as
  // written.
  EXPECT_EQ(cluster.Query("SELECT count(*) FROM runs WHERE unit_id = 'A''); DROP TABLE runs; --'"),
            std::vector<std::string>{"1"})
      << "the unit id was not stored verbatim";
}

}  // namespace
}  // namespace orvane::test
