// orvane-station as installed beside orvane-cli, against four simulated modules on four
// fixtures: each batch prints only itself, its count and its exit status; a batch that does
// not match the fixtures is refused before anything is sent.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/CliHarness.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Model name handed to every simulated module and run of orvane-cli; each plan repeats it in its
// "model" field.
constexpr const char* kModel = "TRX110";

// One readings step of five yaw readings judged against reference 0 with tolerance 2, so the table
// reports the check as level/yaw.mean with limits -2..2: a fixture held at yaw 5 fails, one at 0
// or 0.5 passes.
std::string LevelPlan() {
  return R"({"name": "level check", "model": "TRX110",
             "steps": [{"name": "level", "type": "readings", "count": 5,
                        "yaw": {"reference": 0, "tolerance": 2}}]})";
}

// Fixture for station runs: work_ is a temporary root holding station.conf, the plan files, the
// captured out and err files and the records directory, while modules_ keeps one simulated module
// per fixture alive for the whole test. StartFixtures has to run before RunStation, because it
// writes the station.conf that RunStation always passes.
class Station : public ::testing::Test {
 protected:
  /// Four fixtures, each a module held still at the given yaw.
  void StartFixtures(const std::vector<double>& yaws) {
    // Opening truncates any earlier file, so each call lists only the fixtures it starts.
    std::ofstream conf(work_.Path() / "station.conf");
    conf << "# fixture  port\n";
    for (std::size_t i = 0; i < yaws.size(); ++i) {
      modules_.push_back(std::make_unique<CliHarness>(
          kModel, std::vector<std::string>{"--attitude", "0,0," + std::to_string(yaws[i])}));
      ASSERT_TRUE(modules_.back()->Ready());
      // Row i names fixture i+1, counting from 1, with the port path inside that module's root and
      // a trailing comment.
      conf << (i + 1) << "  " << (modules_.back()->Root() / "config/ports/COM7").string() << "  # bench\n";
    }
  }
  // Writes the plan under work_ and returns its path; the default name is shared, so a second call
  // without a name replaces the first plan.
  fs::path Plan(const std::string& text, const std::string& name = "plan.json") {
    const fs::path plan = work_.Path() / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned.
    std::ofstream(plan) << text;
    return plan;
  }
  CliResult RunStation(std::vector<std::string> args) {
    // --fixtures and --records always come first, ahead of the plan and unit ids the caller
    // passes.
    std::vector<std::string> all{"--fixtures", (work_.Path() / "station.conf").string(), "--records",
                                 Records().string()};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = Spawn(ORVANE_STATION_PATH, all, work_.Path() / "out", work_.Path() / "err");
    CliResult result;
    int status = 0;
    // status is only filled in when the child was spawned, reaped and exited normally; a crash or
    // a failed spawn leaves CliResult's default.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = ReadWholeFile(work_.Path() / "out");
    result.err = ReadWholeFile(work_.Path() / "err");
    return result;
  }
  // Only a path: nothing here creates the directory, so tests can check that a refused batch never
  // made it.
  fs::path Records() const { return work_.Path() / "records"; }
  /// The table's rows without its header and count: each row's cells split on runs of spaces.
  static std::vector<std::string> Lines(const std::string& text) {
    // Every line is kept, header and count included: callers find the header at index 0, the units
    // from 1 and the "n/m pass" line last.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Temporary directory shared by station.conf, plans, out, err and records.
  TempRoot work_;
  // One module per fixture in fixture order; index i serves fixture i+1.
  std::vector<std::unique_ptr<CliHarness>> modules_;
};

TEST_F(Station, EachBatchShowsOnlyItselfWithTheFailedValueItsLimitsAndTheCount) {
  // Fixture 3 holds yaw 5, outside 0 plus or minus 2, so exactly one unit of four fails and the
  // batch exits 1.
  StartFixtures({0, 0, 5, 0});
  const fs::path plan = Plan(LevelPlan());

  const CliResult first = RunStation({plan.string(), "A1", "A2", "A3", "A4"});
  EXPECT_EQ(first.status, 1) << first.err;
  const auto lines = Lines(first.out);
  // Header, four unit rows and the count line make six.
  ASSERT_EQ(lines.size(), 6u) << first.out;
  // rfind with position 0 can only match at the start, so this and the checks below test a prefix.
  EXPECT_EQ(lines[0].rfind("Fixture  Unit  Outcome  Failed", 0), 0u) << lines[0];
  for (int i : {1, 2, 4}) {
    // Fixture number, unit and outcome are separated by fixed runs of spaces; fixtures 1, 2 and 4,
    // all at yaw 0, pass.
    EXPECT_EQ(lines[i].rfind(std::to_string(i) + "        A" + std::to_string(i) + "    pass", 0), 0u)
        << lines[i];
  }
  // The failing unit: its fixture, the measurement, its value, its limits, its record.
  EXPECT_EQ(lines[3].rfind("3        A3    fail     level/yaw.mean 5 deg (-2..2)", 0), 0u) << lines[3];
  // Each attempt is written as records/<unit>/attempt-<n>.json, and the failing row prints that
  // path.
  const fs::path record = Records() / "A3" / "attempt-1.json";
  EXPECT_NE(lines[3].find(record.string()), std::string::npos) << lines[3];
  EXPECT_EQ(json::parse(ReadWholeFile(record))["outcome"], "fail");
  EXPECT_EQ(lines[5], "3/4 pass");

  // The next batch, with a plan that cannot run: only its own units, none tested, status 2.
  const fs::path bad = Plan(R"({"name": "typo", "model": "TRX110", "steps": [{"name": "x", "type": "readingz"}]})", "typo.json");
  // A plan that cannot run ends with status 2, not 1, and none of B1..B4 is tested.
  const CliResult second = RunStation({bad.string(), "B1", "B2", "B3", "B4"});
  EXPECT_EQ(second.status, 2) << second.err;
  const auto refused = Lines(second.out);
  ASSERT_EQ(refused.size(), 6u) << second.out;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(refused[i].rfind(std::to_string(i) + "        B" + std::to_string(i) + "    refused", 0), 0u)
        << refused[i];
    // The refusal names the plan file, the step by its number counted from 1 and its name, and the
    // field at fault.
    EXPECT_NE(refused[i].find("typo.json: step 1 \"x\", field \"type\""), std::string::npos)
        << "the plan's fault is shown: " << refused[i];
  }
  EXPECT_EQ(second.out.find("A1"), std::string::npos) << "an earlier batch shown again";
  // Refused units count as not passed: 0 of 4.
  EXPECT_EQ(refused[5], "0/4 pass");
  EXPECT_FALSE(fs::exists(Records() / "B1")) << "a refused plan tested a unit";

  // A batch that passes: status 0.
  modules_[2].reset();
  // Yaw 0.5 lies inside the tolerance of 2, so fixture 3 now passes too.
  modules_[2] = std::make_unique<CliHarness>(kModel, std::vector<std::string>{"--attitude", "0,0,0.5"});
  ASSERT_TRUE(modules_[2]->Ready());
  // The new module has its own root, so station.conf is rewritten with its port path; these rows
  // use one space and no comment.
  std::ofstream conf(work_.Path() / "station.conf");
  for (std::size_t i = 0; i < modules_.size(); ++i)
    conf << (i + 1) << " " << (modules_[i]->Root() / "config/ports/COM7").string() << "\n";
  // Closing flushes the file before the station reads it.
  conf.close();
  // Same level plan as the first batch, so only the units and the module on fixture 3 differ.
  const CliResult third = RunStation({plan.string(), "C1", "C2", "C3", "C4"});
  EXPECT_EQ(third.status, 0) << third.out << third.err;
  EXPECT_EQ(Lines(third.out).back(), "4/4 pass");
}

TEST_F(Station, ABatchThatDoesNotMatchTheFixturesIsRefusedBeforeAnythingIsSent) {
  // All four fixtures are level, so a refusal can only come from the unit list.
  StartFixtures({0, 0, 0, 0});
  const fs::path plan = Plan(LevelPlan());
  struct Case {
    std::vector<std::string> units;
    const char* says;
  };
  // Too many units, too few, and a duplicate id: each must give status 2, its reason on stderr and
  // nothing on stdout.
  for (const Case& c : {Case{{"U1", "U2", "U3", "U4", "U5"}, "5 units for 4 fixtures"},
                        Case{{"U1", "U2", "U3"}, "3 units for 4 fixtures"},
                        Case{{"U1", "U2", "U1", "U4"}, "unit U1 given twice"}}) {
    std::vector<std::string> args{plan.string()};
    args.insert(args.end(), c.units.begin(), c.units.end());
    const CliResult r = RunStation(args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.says;
  }
  // The records directory must not even exist after all three refusals.
  EXPECT_FALSE(fs::exists(Records())) << "a refused batch tested a unit";
  // No module may have received anything during the refused runs.
  for (const auto& module : modules_) EXPECT_TRUE(module->Received().empty()) << "something was sent";
}

TEST_F(Station, AUnitIdWithASpaceAndASlashRoundTripsThroughTheResultAndTheTable) {
  // A single fixture, so the table holds the header, one row and the count.
  StartFixtures({0});
  const fs::path plan = Plan(LevelPlan());
  const CliResult r = RunStation({plan.string(), "SN 0042/a"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[1].rfind("1        SN 0042/a  pass", 0), 0u) << lines[1];
  // In the directory name the space and the slash each become an underscore, while the record
  // keeps the id as given.
  const json record = json::parse(ReadWholeFile(Records() / "SN_0042_a" / "attempt-1.json"));
  EXPECT_EQ(record["unit"], "SN 0042/a");

  // orvane-cli's own result line quotes the id, so key=value parsing keeps it whole.
  const CliResult line = modules_[0]->Run(kModel, {"test", plan.string(), "--unit-id", "SN 0042/a",
                                                   "--records", Records().string(), "--no-prompt"});
  EXPECT_EQ(line.status, 0) << line.err;
  // attempt=2 because the station run above already wrote attempt-1 for this unit into the same
  // records directory.
  EXPECT_EQ(line.out.rfind("pass unit=\"SN 0042/a\" attempt=2 record=\"", 0), 0u) << line.out;
}

TEST_F(Station, AStoppedBatchRecordsEveryRunAsAbortedAndSaysSo) {
  StartFixtures({0, 0});
  // 100000 readings keep the run going long enough to be stopped in the middle.
  const fs::path plan = Plan(R"({"name": "long", "model": "TRX110",
      "steps": [{"name": "level", "type": "readings", "count": 100000, "yaw": {"reference": 0, "tolerance": 2}}]})");
  // Spawned directly rather than through RunStation, which waits for exit; here the pid is needed
  // to send the signal.
  std::vector<std::string> args{"--fixtures", (work_.Path() / "station.conf").string(), "--records",
                                Records().string(), plan.string(), "D1", "D2"};
  const pid_t pid = Spawn(ORVANE_STATION_PATH, args, work_.Path() / "out", work_.Path() / "err");
  // Stopped once both modules are being read.
  for (int i = 0; i < 1000 && !(modules_[0]->Received().size() > 3 && modules_[1]->Received().size() > 3); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop above stops once Received() has grown past 3 on both modules, or after 1000 rounds of
  // 10 ms, about 10 s; SIGTERM is sent either way.
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // A stopped batch exits with 130, apart from the 0, 1 and 2 seen in the other tests.
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const auto lines = Lines(ReadWholeFile(work_.Path() / "out"));
  // Header, rows for D1 and D2, and the count.
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NE(lines[i].find("aborted"), std::string::npos) << lines[i];
    const fs::path record = Records() / ("D" + std::to_string(i)) / "attempt-1.json";
    EXPECT_EQ(json::parse(ReadWholeFile(record))["outcome"], "aborted");
  }
  // Aborted runs do not count as passed.
  EXPECT_EQ(lines[3], "0/2 pass");
}

}  // namespace
}  // namespace orvane::test
