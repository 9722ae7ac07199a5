// A compass swing as a plan step, end to end: orvane-cli test asks the operator to turn the
// unit to each heading; the test turns the simulated module there through its control pipe,
// as a turntable would, and presses Enter. The record holds each heading and the fit.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/CliHarness.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const json* Measured(const json& step, const std::string& name) {
  for (const json& m : step["measurements"])
    if (m["name"] == name) return &m;
  return nullptr;
}

struct SwingRun {
  CliResult result;
  json record;
};

/// Runs a plan of one swing step on a module carrying `deviation` (A,B,C,D,E), turning it to
/// each heading the tool asks for.
SwingRun Swing(const std::string& deviation, const std::string& headings) {
  TempRoot work;
  const fs::path turntable = work.Path() / "turntable";
  CliHarness h("TRX110", {"--deviation", deviation, "--control", turntable.string()});
  EXPECT_TRUE(h.Ready());
  const fs::path plan = work.Path() / "swing.json";
  std::ofstream(plan) << R"({"name": "swing", "model": "TRX110", "steps": [{"name": "swing", "type": "headings",
      "headings": )" << headings
                      << R"(, "samples": 5, "maxDeviation": {"high": 1.0}, "rms": {"high": 0.5},
      "B": {"low": -0.3, "high": 0.3}}]})";
  const fs::path input = work.Path() / "operator";
  EXPECT_EQ(::mkfifo(input.c_str(), 0600), 0);
  // Both ends open before the program's: its opening must not wait for a writer.
  const int ourReader = ::open(input.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int operatorEnd = ::open(input.c_str(), O_WRONLY | O_CLOEXEC);
  const pid_t cli = h.Start("TRX110", {"--json", "test", plan.string(), "--unit-id", "U1", "--records",
                                       work.Path().string()},
                            "cli", input);
  ::close(ourReader);
  const int table = ::open(turntable.c_str(), O_WRONLY | O_CLOEXEC);
  EXPECT_GE(operatorEnd, 0);
  EXPECT_GE(table, 0);

  // Each prompt: turn the table, wait until the module holds the new heading, press Enter.
  const std::regex prompt(R"(Turn the unit to ([0-9.]+)° and press Enter)");
  std::size_t answered = 0;
  for (auto until = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < until;) {
    siginfo_t ended{};
    if (::waitid(P_PID, static_cast<id_t>(cli), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == cli) break;
    const std::string asked = ReadWholeFile(h.Root() / "cli.err");
    std::vector<std::string> headingsAsked;
    for (std::sregex_iterator it(asked.begin(), asked.end(), prompt), end; it != end; ++it)
      headingsAsked.push_back((*it)[1]);
    if (headingsAsked.size() == answered) {
      std::this_thread::sleep_for(20ms);
      continue;
    }
    const std::string line = "heading " + headingsAsked[answered] + "\n";
    EXPECT_EQ(::write(table, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    while (Count(ReadWholeFile(h.SimOutput()), "held at") <= answered && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(10ms);
    EXPECT_EQ(::write(operatorEnd, "\n", 1), 1);
    ++answered;
  }
  ::close(operatorEnd);
  ::close(table);
  SwingRun run{h.Finish(cli), {}};
  run.record = json::parse(ReadWholeFile(work.Path() / "U1" / "attempt-1.json"), nullptr, false);
  return run;
}

TEST(CliSwing, ASmallDeviationPassesAndWhatTheCardinalHeadingsCannotTellIsNotMeasured) {
  const SwingRun run = Swing("0.2,0.1,-0.15,0.3,0.05", "[0, 90, 180, 270]");
  EXPECT_EQ(run.result.status, 0) << run.result.out << run.result.err;
  ASSERT_TRUE(run.record.is_object()) << run.result.err;
  const json& step = run.record["steps"][1];
  EXPECT_EQ(step["type"], "headings");
  EXPECT_EQ(step["outcome"], "pass") << step;
  ASSERT_EQ(step["headings"].size(), 4u) << step;
  // At 90° the module is off by A + B − E = 0.25 (D is 0 at every cardinal heading).
  EXPECT_EQ(step["headings"][1]["reference"], 90);
  EXPECT_NEAR(step["headings"][1]["deviation"].get<double>(), 0.25, 0.02) << step["headings"][1];
  EXPECT_NEAR(Measured(step, "A")->at("value").get<double>(), 0.2, 0.02);
  EXPECT_NEAR(Measured(step, "B")->at("value").get<double>(), 0.1, 0.02);
  EXPECT_NEAR(Measured(step, "C")->at("value").get<double>(), -0.15, 0.02);
  EXPECT_NEAR(Measured(step, "E")->at("value").get<double>(), 0.05, 0.02);
  const json& d = *Measured(step, "D");
  EXPECT_TRUE(d["value"].is_null()) << d;
  EXPECT_EQ(d["outcome"], "not measured");
  EXPECT_EQ(Measured(step, "B")->at("limits"), json({{"low", -0.3}, {"high", 0.3}}));
}

TEST(CliSwing, AOnceRoundErrorOfTwoDegreesFailsNamingIt) {
  const SwingRun run = Swing("0,2,0,0,0", "[0, 45, 90, 135, 180, 225, 270, 315]");
  EXPECT_EQ(run.result.status, 4) << run.result.out << run.result.err;
  const json result = json::parse(run.result.out, nullptr, false);
  ASSERT_TRUE(result.is_object()) << run.result.out;
  EXPECT_EQ(result["failed"], json({"swing/max_deviation", "swing/rms", "swing/B"}));
  const json& step = run.record["steps"][1];
  ASSERT_EQ(step["headings"].size(), 8u);
  EXPECT_NEAR(step["headings"][2]["deviation"].get<double>(), 2.0, 0.02);   // 90°
  EXPECT_NEAR(step["headings"][6]["deviation"].get<double>(), -2.0, 0.02);  // 270°
  EXPECT_NEAR(Measured(step, "B")->at("value").get<double>(), 2.0, 0.02);
  EXPECT_NEAR(Measured(step, "D")->at("value").get<double>(), 0.0, 0.02) << "determined on 8 headings";
  EXPECT_NEAR(Measured(step, "max_deviation")->at("value").get<double>(), 2.0, 0.02);
  EXPECT_NEAR(std::fabs(step["headings"][2]["residual"].get<double>()), 0.0, 0.02);
}

}  // namespace
}  // namespace orvane::test
