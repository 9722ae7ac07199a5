// orvane-cli test, run as the built program against simulated modules over pseudo-terminals:
// a unit that passes, one that fails a limit, a module that stops answering or hangs up
// mid-plan, plans refused before the port is opened, and four units tested at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/plan/PlanDigest.h"
#include "support/CliHarness.h"

namespace orvane::test {
namespace {

using nlohmann::json;

// The simulated VNX520 holds pitch 1.5, roll -2.5, yaw 359.95: yaw just west of north.
const std::vector<std::string> kStill = {"--attitude", "1.5,-2.5,359.95"};

/// A VNX520 plan whose readings step has `yawReference` and `yawTolerance`.
std::string Vnx520Plan(double yawReference, double yawTolerance) {
  // Every step is written out in full. Only the level step's yaw reference and tolerance vary, and
  // they are filled in below.
  json plan = json::parse(R"({
    "name": "VNX520 end of line",
    "model": "VNX520",
    "steps": [
      {"name": "declination", "type": "set", "setting": "declination", "value": -3.5},
      {"name": "install", "type": "set", "setting": "install-mode", "value": 1},
      {"name": "level", "type": "readings", "count": 8,
       "roll": {"reference": -2.5, "tolerance": 0.1, "spread": 0.05},
       "pitch": {"reference": 1.5, "tolerance": 0.1, "spread": 0.05},
       "yaw": {"reference": 0, "tolerance": 0, "spread": 0.05}},
      {"name": "stream", "type": "output", "frequency": 1, "seconds": 2,
       "rate": {"low": 3, "high": 7}, "badFrames": {"high": 0}},
      {"name": "calibration", "type": "calibration", "mode": "manual",
       "positions": ["level", "on its side"], "samples": 5, "wait": 0.2,
       "x": {"low": 90}, "y": {"low": 90}, "z": {"low": 90}}
    ]})");
  // Index 2 is the "level" readings step, after declination (0) and install (1).
  plan["steps"][2]["yaw"]["reference"] = yawReference;
  plan["steps"][2]["yaw"]["tolerance"] = yawTolerance;
  // The indented dump is the exact text written to disk, so the sha256 that the record carries can
  // be compared against this string.
  return plan.dump(2);
}

std::filesystem::path WritePlan(const std::filesystem::path& folder, const std::string& text,
                                const std::string& name = "plan.json") {
  const auto path = folder / name;
  // The temporary stream is destroyed at the end of this statement, so the file is closed and
  // flushed before the path is returned.
  std::ofstream(path) << text;
  return path;
}

json ReadRecord(const std::filesystem::path& path) {
  const std::string text = ReadWholeFile(path);
  // An empty file gives a null json. Text that does not parse gives nlohmann's discarded value
  // instead of an exception, so callers can check is_object().
  return text.empty() ? json() : json::parse(text, nullptr, false);
}

// Returns the first step with this name, or nullptr if there is none. The pointer refers into
// `record` and lives only as long as it does.
const json* FindStep(const json& record, const std::string& name) {
  for (const json& step : record["steps"])
    if (step["name"] == name) return &step;
  return nullptr;
}

// Same as FindStep, but searches a step's measurements.
const json* FindMeasurement(const json& step, const std::string& name) {
  for (const json& m : step["measurements"])
    if (m["name"] == name) return &m;
  return nullptr;
}

TEST(CliTestPlan, AUnitThatPassesGetsItsRecordAndLog) {
  CliHarness h("VNX520", kStill);
  ASSERT_TRUE(h.Ready());
  // The yaw reference sits across north from the readings: 359.95 is 0.15 from 0.1.
  const std::string planText = Vnx520Plan(0.1, 0.2);
  const auto plan = WritePlan(h.Root(), planText);
  const auto records = h.Root() / "records";
  std::filesystem::create_directories(records);
  // The unit id contains a space and a slash. The record is expected under SN_0042_a, where both
  // characters have become underscores.
  const CliResult r = h.Run("VNX520", {"test", plan.string(), "--unit-id", "SN 0042/a",
                                       "--records", records.string(), "--no-prompt"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto first = records / "SN_0042_a" / "attempt-1.json";
  // The summary line quotes the original unit id and gives the record's full path.
  EXPECT_EQ(r.out, "pass unit=\"SN 0042/a\" attempt=1 record=\"" + first.string() + "\"\n");

  const json record = ReadRecord(first);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["outcome"], "pass");
  EXPECT_EQ(record["unit"], "SN 0042/a");
  EXPECT_EQ(record["plan"]["name"], "VNX520 end of line");
  // The digest must be computed from the plan text exactly as written to disk.
  EXPECT_EQ(record["plan"]["sha256"], plan::Sha256Hex(planText));
  EXPECT_EQ(record["port"]["name"], "COM7");
  // The record keeps both the port name and the device behind the config/ports/COM7 symlink.
  EXPECT_EQ(record["port"]["device"],
            std::filesystem::read_symlink(h.Root() / "config" / "ports" / "COM7").string());
  EXPECT_TRUE(record["port"].contains("byId"));
  EXPECT_FALSE(record["tool"]["version"].get<std::string>().empty());
  // The start time must sort before the end time when the two are compared as strings.
  EXPECT_LT(record["start"].get<std::string>(), record["end"].get<std::string>());
  std::vector<std::string> names;
  for (const json& step : record["steps"]) {
    names.push_back(step["name"]);
    EXPECT_EQ(step["outcome"], "pass") << step.dump();
    for (const json& m : step["measurements"]) EXPECT_EQ(m["outcome"], "pass") << m.dump();
  }
  // The runner's own "probe" step comes first, followed by the plan's steps in plan order.
  EXPECT_EQ(names, (std::vector<std::string>{"probe", "declination", "install", "level", "stream",
                                             "calibration"}));
  const json& level = *FindStep(record, "level");
  EXPECT_NEAR(FindMeasurement(level, "yaw.mean")->at("value").get<double>(), 359.95, 1e-6);
  EXPECT_EQ(FindMeasurement(*FindStep(record, "declination"), "declination")->at("value"), -3.5);
  EXPECT_EQ(FindMeasurement(*FindStep(record, "install"), "install-mode")->at("value"), 1);
  const double rate = FindMeasurement(*FindStep(record, "stream"), "rate")->at("value");
  EXPECT_GT(rate, 3);
  const json& cal = *FindStep(record, "calibration");
  EXPECT_EQ(FindMeasurement(cal, "x")->at("value"), 100);  // ten samples: full cover
  EXPECT_EQ(cal["message"], "saved");
  const auto received = h.Received();
  // The frame that calibrate save sends in the pages test must reach the module during the
  // calibration step.
  EXPECT_NE(std::find(received.begin(), received.end(), "68 04 00 0a 0e"), received.end())
      << "the calibration was not saved";

  // The log sits beside the record, in the folder named by the unit id made safe, with
  // traffic and results.
  const std::string log = ReadWholeFile(records / "SN_0042_a" / "unit.log");
  // The Tx and Rx lines are written to the log with the frames in hex, the same form that
  // Received() reports.
  EXPECT_NE(log.find("Z Tx: 68 04 00 07 0b"), std::string::npos) << log;
  EXPECT_NE(log.find("Z Rx: 68 "), std::string::npos);
  EXPECT_NE(log.find("step level: pass"), std::string::npos);
  EXPECT_NE(log.find("run ends: pass"), std::string::npos);
}

TEST(CliTestPlan, AUnitOutsideALimitFailsWithStatus4NamingTheMeasurement) {
  CliHarness h("VNX520", kStill);
  ASSERT_TRUE(h.Ready());
  // The simulator's yaw of 359.95 lies about 90° from a reference of 90, far outside the tolerance
  // of 1.
  const auto plan = WritePlan(h.Root(), Vnx520Plan(90, 1));  // the unit points north, not east
  const CliResult r = h.Run("VNX520", {"--json", "test", plan.string(), "--unit-id", "SN7",
                                       "--records", h.Root().string(), "--no-prompt"});
  EXPECT_EQ(r.status, 4) << r.err;
  const json line = json::parse(r.out, nullptr, false);
  ASSERT_TRUE(line.is_object()) << r.out;
  EXPECT_EQ(line["outcome"], "fail");
  // Failures are named as step/measurement, and only yaw.mean is out of its limit.
  EXPECT_EQ(line["failed"], json::array({"level/yaw.mean"}));
  // A failing test also writes a JSON error with the code "test-failed" to standard error.
  EXPECT_NE(r.err.find("\"error\":\"test-failed\""), std::string::npos) << r.err;

  const json record = ReadRecord(h.Root() / "SN7" / "attempt-1.json");
  EXPECT_EQ(record["outcome"], "fail");
  const json& level = *FindStep(record, "level");
  EXPECT_EQ(level["outcome"], "fail");
  EXPECT_EQ((*FindMeasurement(level, "yaw.mean"))["outcome"], "fail");
  EXPECT_EQ((*FindMeasurement(level, "roll.mean"))["outcome"], "pass");
  // A failure does not end the plan: the later steps still ran.
  EXPECT_EQ((*FindStep(record, "calibration"))["outcome"], "pass");
}

TEST(CliTestPlan, OutputRateAndBadFramesAreCountedInBothProtocols) {
  // Half the frames spoilt at 10 Hz: in 68 the receive path counts them, in the text
  // protocol (which drops them silently) the runner does.
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "68");
    CliHarness h("TRX110", {"--protocol", text ? "nmea" : "68", "--frequency", "3", "--rate", "10",
                            "--bad-checksum", "0.5", "--attitude", "0,0,0"});
    ASSERT_TRUE(h.Ready());
    json plan = json::parse(R"({"name": "stream", "model": "TRX110", "steps": [
        {"name": "stream", "type": "output", "seconds": 3, "rate": {"low": 1}, "badFrames": {"high": 0}}]})");
    plan["protocol"] = text ? "nmea" : "68";
    const auto path = WritePlan(h.Root(), plan.dump());
    // No --unit-id is given, so the record goes under the folder "unit". The error test below
    // shows that such a unit's id prints as empty.
    const CliResult r = h.Run("TRX110", {"test", path.string(), "--records", h.Root().string()});
    EXPECT_EQ(r.status, 4) << r.out << r.err;
    const json record = ReadRecord(h.Root() / "unit" / "attempt-1.json");
    const json& stream = *FindStep(record, "stream");
    const double rate = (*FindMeasurement(stream, "rate"))["value"];
    const int bad = (*FindMeasurement(stream, "bad-frames"))["value"];
    EXPECT_EQ((*FindMeasurement(stream, "bad-frames"))["outcome"], "fail");
    EXPECT_GE(bad, 5);
    // 10 frames a second for 3 seconds gives about 30 frames. Good frames (rate × 3) plus bad ones
    // must come to 30 within ±4.
    EXPECT_NEAR(rate * 3 + bad, 30, 4) << "good and bad frames make up the stream";
  }
}

TEST(CliTestPlan, AModuleThatStopsAnsweringOrAPortThatFailsEndsInError) {
  // 400 readings keep the level step running long enough for the failure to land in the middle of
  // it. The following "after" step then checks that later steps are skipped.
  const std::string plan = R"({"name": "long look", "model": "TRX110", "steps": [
      {"name": "level", "type": "readings", "count": 400, "roll": {"reference": 0, "spread": 90}},
      {"name": "after", "type": "set", "setting": "declination", "value": 1}]})";
  struct Case {
    const char* what;
    std::vector<std::string> simOptions;
    std::vector<std::string> port;  // another port than the module's
    bool pause;                     // the module stops answering while its port stays
    int status;
    const char* step;               // the step in error
    const char* message;
  };
  // A silent module ends with status 1. A port that closes, or one that cannot be opened, ends
  // with status 3. A port that fails to open errors in the probe step, before any plan step.
  const Case cases[] = {
      {"stops answering", {}, {}, true, 1, "level", "readings arrived"},
      {"hangs up", {"--hangup-after", "2"}, {}, false, 3, "level", "the port failed"},
      {"no such port", {}, {"--port", "COM99"}, false, 3, "probe", "could not be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliHarness h("TRX110", c.simOptions);
    ASSERT_TRUE(h.Ready());
    const auto path = WritePlan(h.Root(), plan);
    std::vector<std::string> args = c.port;
    // --timeout 2 limits how long the CLI waits for readings, so the paused case ends quickly.
    args.insert(args.end(), {"--timeout", "2", "test", path.string(), "--records", h.Root().string()});
    const pid_t cli = h.Start("TRX110", args);
    if (c.pause) {
      // Pauses only after 12 frames have been received, so the probe has passed and the level step
      // is already polling when the module goes quiet.
      h.WaitForReceived(12);  // probed, and polled for a while
      h.Pause(true);
    }
    const CliResult r = h.Finish(cli);
    // Finish has returned, so the CLI has already ended. The simulator is then set to answer
    // again.
    h.Pause(false);
    EXPECT_EQ(r.status, c.status) << r.err;
    // rfind with position 0 only matches at the very start, so this is a starts-with check on the
    // summary line.
    EXPECT_EQ(r.out.rfind("error unit=\"\" attempt=1 failed=\"" + std::string(c.step) + "\" record=", 0), 0u)
        << r.out;
    const json record = ReadRecord(h.Root() / "unit" / "attempt-1.json");
    EXPECT_EQ(record["outcome"], "error");
    const json& failed = *FindStep(record, c.step);
    EXPECT_EQ(failed["outcome"], "error");
    EXPECT_NE(failed["message"].get<std::string>().find(c.message), std::string::npos) << failed;
    if (std::string(c.step) == "level") {
      EXPECT_EQ((*FindStep(record, "probe"))["outcome"], "pass");
    }
    // In all three cases, the step after the one in error is recorded as skipped, not run.
    EXPECT_EQ((*FindStep(record, "after"))["outcome"], "skipped");
  }
}

TEST(CliTestPlan, ABadPlanIsRefusedBeforeThePortOpens) {
  CliHarness h("VNX520");
  ASSERT_TRUE(h.Ready());
  // Each case pairs a plan text with a fragment of the expected error: text that is not JSON, a
  // missing field, a value of the wrong type, and a setting the model's page lacks.
  const std::pair<std::string, std::string> cases[] = {
      {"this is not JSON", "not JSON"},
      {R"({"name": "p", "steps": []})", R"(plan, field "model": missing)"},
      {R"({"name": "p", "model": "VNX520", "steps": [{"name": "level", "type": "readings",
          "count": 5, "yaw": {"reference": 0, "tolerance": "half a degree"}}]})",
       R"(step 1 "level", field "yaw.tolerance": a number)"},
      {R"({"name": "p", "model": "VNX520", "steps": [
          {"name": "mode", "type": "set", "setting": "work-mode", "value": 1}]})",
       R"(step 1 "mode", field "setting": VNX520's page does not offer it)"},
  };
  for (const auto& [text, error] : cases) {
    const auto plan = WritePlan(h.Root(), text);
    const CliResult r = h.Run("VNX520", {"test", plan.string(), "--unit-id", "U1", "--records",
                                         h.Root().string()});
    EXPECT_EQ(r.status, 2) << text;
    EXPECT_NE(r.err.find(error), std::string::npos) << r.err;
    // A refused plan must not create the unit's record folder.
    EXPECT_FALSE(std::filesystem::exists(h.Root() / "U1"));
  }
  // Waits 200 ms, so any frame that might still be in flight would show up before the final check
  // that nothing was sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(h.Received().empty()) << "something was sent";
}

TEST(CliTestPlan, FourUnitsTestedInParallelEachGetTheirOwnRecordAndLog) {
  TempRoot root;
  const auto records = root.Path() / "records";
  std::filesystem::create_directories(records);
  const auto plan = WritePlan(root.Path(), R"({"name": "four", "model": "VNX660_665", "steps": [
      {"name": "threshold", "type": "set", "setting": "threshold", "value": 120},
      {"name": "mode", "type": "set", "setting": "work-mode", "value": 2},
      {"name": "level", "type": "readings", "count": 10,
       "yaw": {"reference": 180, "tolerance": 180, "spread": 0.05}}]})");
  constexpr int kUnits = 4;
  std::vector<pid_t> sims, clis;
  for (int i = 0; i < kUnits; ++i) {
    // The yaw values 10, 20, 30 and 40 tell the units apart. Each record's yaw.mean must match its
    // own simulator, which proves that no unit read another unit's port.
    const std::string yaw = std::to_string(10 * (i + 1));  // tells the units' readings apart
    // Four simulators share one root, each registering its own port from COM11 to COM14.
    sims.push_back(Spawn(ORVANE_SIM_PATH,
                         {"--root", root.Path().string(), "--com", std::to_string(11 + i), "--model",
                          "VNX660_665", "--attitude", "0,0," + yaw},
                         root.Path() / ("sim" + std::to_string(i) + ".out"),
                         root.Path() / ("sim" + std::to_string(i) + ".err")));
  }
  for (int i = 0; i < kUnits; ++i) {
    const auto link = root.Path() / "config" / "ports" / ("COM" + std::to_string(11 + i));
    // Waits up to 1000 × 10 ms for each port's symlink, so that no CLI starts before its port
    // exists.
    for (int k = 0; k < 1000 && !std::filesystem::is_symlink(link); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::is_symlink(link));
  }
  for (int i = 0; i < kUnits; ++i) {
    const std::string unit = "U" + std::to_string(i + 1);
    // All four CLIs are started before any is awaited, so the tests run at the same time and share
    // the records folder.
    clis.push_back(Spawn(ORVANE_CLI_PATH,
                         {"--root", root.Path().string(), "--port", "COM" + std::to_string(11 + i),
                          "test", plan.string(), "--unit-id", unit, "--records", records.string()},
                         root.Path() / (unit + ".out"), root.Path() / (unit + ".err")));
  }
  for (int i = 0; i < kUnits; ++i) {
    int status = -1;
    // Each CLI is awaited in turn and must exit with 0. Its standard error is shown if it does
    // not.
    ASSERT_EQ(waitpid(clis[i], &status, 0), clis[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << ReadWholeFile(root.Path() / ("U" + std::to_string(i + 1) + ".err"));
  }
  for (pid_t sim : sims) {
    // The simulators are stopped with SIGTERM and reaped only after every CLI has finished.
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
  }
  for (int i = 0; i < kUnits; ++i) {
    const std::string unit = "U" + std::to_string(i + 1);
    SCOPED_TRACE(unit);
    const json record = ReadRecord(records / unit / "attempt-1.json");
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["unit"], unit);
    EXPECT_EQ(record["outcome"], "pass");
    EXPECT_EQ(record["port"]["name"], "COM" + std::to_string(11 + i));
    const json& level = *FindStep(record, "level");
    EXPECT_NEAR(FindMeasurement(level, "yaw.mean")->at("value").get<double>(), 10.0 * (i + 1), 1e-6);
    EXPECT_EQ(FindMeasurement(*FindStep(record, "mode"), "work-mode")->at("value"), 2);
    const std::string log = ReadWholeFile(records / unit / "unit.log");
    EXPECT_NE(log.find("run begins: unit " + unit + ","), std::string::npos) << log;
    // A second search, starting one character past the first match, must find nothing, so the
    // unit's log holds exactly one run.
    EXPECT_EQ(log.find("run begins", log.find("run begins") + 1), std::string::npos)
        << "another run in this unit's log";
    EXPECT_NE(log.find("step level: pass"), std::string::npos);
  }
}

}  // namespace
}  // namespace orvane::test
