// orvane-cli test as a line runs it, against simulated modules: interrupted runs, an operator
// who goes away, a port pulled during the cleanup, retests and a plan that moves the unit's
// baud rate and address — each run's exit status, its record (outcome, attempt, cleanup) and
// what the module received last.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <nlohmann/json.hpp>

#include "support/CliHarness.h"

namespace orvane::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::string kCalStart = "68 04 00 08 0c";
const std::string kCalStop = "68 04 00 09 0d";
const std::string kCalSave = "68 04 00 0a 0e";

/// A sampling calibration that waits long at its first position.
const char* const kCalibrationPlan = R"({"name": "calibrate", "model": "VNX520", "steps": [
    {"name": "calibration", "type": "calibration", "positions": ["level", "on its side"],
     "samples": 1, "wait": 30, "x": {"low": 0}}]})";

fs::path WritePlan(const CliHarness& h, const std::string& text) {
  const auto path = h.Root() / "plan.json";
  std::ofstream(path) << text;
  return path;
}

json ReadJson(const fs::path& path) { return json::parse(ReadWholeFile(path), nullptr, false); }

/// Waits (up to 20 s) until the module has received `message`.
bool WaitForMessage(const CliHarness& h, const std::string& message) {
  for (int i = 0; i < 2000; ++i) {
    const auto received = h.Received();
    if (std::find(received.begin(), received.end(), message) != received.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct AbortCase {
  const char* name;
  bool prompt;       // an operator at standard input (a FIFO the test closes)
  int signal;        // sent once the calibration runs; 0: none
  bool pullPort;     // the module goes away right after the signal, during the cleanup
  const char* cleanupOutcome;
};

void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.name; }

class CliTestAbort : public ::testing::TestWithParam<AbortCase> {};

TEST_P(CliTestAbort, TheRunIsRecordedAsAbortedAndTheCalibrationStopped) {
  const AbortCase& c = GetParam();
  CliHarness h("VNX520", {"--attitude", "0,0,0", "--reply-delay", c.pullPort ? "0.5" : "0"});
  ASSERT_TRUE(h.Ready());
  const auto plan = WritePlan(h, kCalibrationPlan);
  std::vector<std::string> args{"test", plan.string(), "--unit-id", "U1", "--records",
                                h.Root().string()};
  if (!c.prompt) args.push_back("--no-prompt");
  // The operator's end of standard input: a FIFO held open for writing (opened with a
  // reader of our own first, so neither open waits), closed when the operator goes.
  const fs::path input = h.Root() / "operator";
  ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
  const int ourReader = ::open(input.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int operatorEnd = ::open(input.c_str(), O_WRONLY | O_CLOEXEC);  // not the program's
  ASSERT_GE(operatorEnd, 0);
  const pid_t cli = h.Start("VNX520", args, "cli", input);
  ::close(ourReader);
  ASSERT_TRUE(WaitForMessage(h, kCalStart));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (c.signal) kill(cli, c.signal);
  if (c.pullPort) {
    // While the cleanup waits for the stop's (late) acknowledgement.
    ASSERT_TRUE(WaitForMessage(h, kCalStop));
    h.HangUp();
  }
  ::close(operatorEnd);  // the operator goes away (after a signal: nobody notices)
  const CliResult r = h.Finish(cli);

  EXPECT_EQ(r.status, 130) << r.out << r.err;
  const json record = ReadJson(h.Root() / "U1" / "attempt-1.json");
  ASSERT_TRUE(record.is_object()) << r.err;
  EXPECT_EQ(record["outcome"], "aborted");
  EXPECT_EQ(record["attempt"], 1);
  EXPECT_EQ(record["steps"][1]["outcome"], "aborted");
  ASSERT_EQ(record["cleanup"].size(), 1u) << record["cleanup"];
  EXPECT_EQ(record["cleanup"][0]["action"], "calibration stopped, not saved");
  EXPECT_EQ(record["cleanup"][0]["outcome"], c.cleanupOutcome) << record["cleanup"];
  const std::string log = ReadWholeFile(h.Root() / "U1" / "unit.log");
  EXPECT_NE(log.find("run ends: aborted"), std::string::npos) << log;
  if (!c.pullPort) {
    const auto received = h.Received();
    EXPECT_EQ(received.back(), kCalStop) << "the unit was left calibrating";
    EXPECT_EQ(std::find(received.begin(), received.end(), kCalSave), received.end());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliTestAbort,
    ::testing::Values(AbortCase{"Sigint", false, SIGINT, false, "pass"},
                      AbortCase{"Sigterm", false, SIGTERM, false, "pass"},
                      AbortCase{"OperatorGone", true, 0, false, "pass"},
                      AbortCase{"PortPulledDuringCleanup", false, SIGINT, true, "error"}),
    [](const auto& row) { return std::string(row.param.name); });

// A retest keeps the first attempt's record as it was; a plan may cap the attempts.
TEST(CliTestRuns, EveryAttemptIsKeptAndAPlanCapsThem) {
  CliHarness h("VNX520", {"--attitude", "0,0,0"});
  ASSERT_TRUE(h.Ready());
  const auto plan = WritePlan(h, R"({"name": "level", "model": "VNX520", "maxAttempts": 2,
      "steps": [{"name": "level", "type": "readings", "count": 3, "yaw": {"reference": 90, "tolerance": 1}}]})");
  const std::vector<std::string> args{"--json", "test", plan.string(), "--unit-id", "SN 0042/a",
                                      "--records", h.Root().string()};
  const CliResult first = h.Run("VNX520", args);
  EXPECT_EQ(first.status, 4) << first.err;
  const fs::path folder = h.Root() / "SN_0042_a";
  const std::string firstRecord = ReadWholeFile(folder / "attempt-1.json");
  const CliResult second = h.Run("VNX520", args);
  EXPECT_EQ(second.status, 4) << second.err;
  EXPECT_EQ(ReadWholeFile(folder / "attempt-1.json"), firstRecord) << "the first attempt was touched";
  const json a = json::parse(firstRecord), b = ReadJson(folder / "attempt-2.json");
  EXPECT_EQ(b["attempt"], 2);
  EXPECT_EQ(b["unit"], "SN 0042/a");
  EXPECT_NE(a["runId"], b["runId"]);
  EXPECT_EQ(json::parse(second.out)["attempt"], 2);

  const std::size_t heard = h.Received().size();
  const CliResult third = h.Run("VNX520", args);
  EXPECT_EQ(third.status, 2) << third.err;
  EXPECT_NE(third.err.find("attempt 2: fail"), std::string::npos) << third.err;
  EXPECT_FALSE(fs::exists(folder / "attempt-3.json"));
  EXPECT_EQ(h.Received().size(), heard) << "a refused unit was sent something";

  // Another id that is made safe alike gets a folder of its own.
  const CliResult other = h.Run("VNX520", {"test", plan.string(), "--unit-id", "SN 0042:a",
                                           "--records", h.Root().string()});
  EXPECT_EQ(other.status, 4) << other.err;
  EXPECT_EQ(ReadJson(h.Root() / "SN_0042_a-2" / "attempt-1.json")["unit"], "SN 0042:a");
}

// A plan that moves the unit's address and baud rate and says "restore": the unit is left at
// both as found, so it can be tested again.
TEST(CliTestRuns, ARestoringPlanLeavesTheUnitAtItsAddressAndBaudRate) {
  CliHarness h("TRX110", {"--attitude", "0,0,0", "--baud", "9600"});
  ASSERT_TRUE(h.Ready());
  const auto plan = WritePlan(h, R"({"name": "move", "model": "TRX110", "restore": true, "steps": [
      {"name": "address", "type": "set", "setting": "address", "value": 5},
      {"name": "baud", "type": "set", "setting": "baud", "value": 19200},
      {"name": "level", "type": "readings", "count": 3, "roll": {"reference": 0, "tolerance": 1}}]})");
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const CliResult r = h.Run("TRX110", {"test", plan.string(), "--unit-id", "M1", "--records",
                                         h.Root().string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const json record = ReadJson(h.Root() / "M1" / ("attempt-" + std::to_string(attempt) + ".json"));
    ASSERT_EQ(record["cleanup"].size(), 2u) << record;
    EXPECT_EQ(record["cleanup"][0]["action"], "address 0");
    EXPECT_EQ(record["cleanup"][1]["action"], "baud 9600");
    const auto received = h.Received();
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[received.size() - 2], "68 05 05 0f 00 19");  // address 0, asked at 5
    EXPECT_EQ(received.back(), "68 05 00 0b 02 12");                // 9600, asked at 0
  }
  const CliResult probe = h.Run("TRX110", {"probe"});
  EXPECT_EQ(probe.out, "mode=answer address=0\n") << probe.err;
}

// Settings that cannot be read back are recorded as not measured; frequency entry 0 keeps
// the readings coming (answer output); the threshold's acknowledgement is recorded.
TEST(CliTestRuns, WhatCannotBeReadBackIsNotMeasuredAndAnswerOutputKeepsPolling) {
  CliHarness h("VNX440_445", {"--attitude", "0,0,0"});
  ASSERT_TRUE(h.Ready());
  const auto plan = WritePlan(h, R"({"name": "settings", "model": "VNX440_445", "steps": [
      {"name": "threshold", "type": "set", "setting": "threshold", "value": 3},
      {"name": "answer", "type": "set", "setting": "frequency", "value": 0},
      {"name": "level", "type": "readings", "count": 5, "roll": {"reference": 0, "tolerance": 1}}]})");
  const CliResult r = h.Run("VNX440_445", {"test", plan.string(), "--records", h.Root().string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const json record = ReadJson(h.Root() / "unit" / "attempt-1.json");
  const json& threshold = record["steps"][1];
  EXPECT_EQ(threshold["measurements"][0]["outcome"], "not measured");
  EXPECT_EQ(threshold["measurements"][0]["value"], nullptr);
  EXPECT_EQ(threshold["measurements"][1]["name"], "acknowledged");
  EXPECT_EQ(threshold["measurements"][1]["value"], true);
  EXPECT_EQ(record["steps"][2]["measurements"][0]["outcome"], "not measured");
  EXPECT_EQ(record["steps"][3]["outcome"], "pass");
}

}  // namespace
}  // namespace orvane::test
