// Each step kind run alone on a simulated module over a real pseudo-terminal and the real
// device stack, and the runner around them: what the record says against what the module
// was really told and really sent.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "PlanStation.h"
#include "core/plan/StepKind.h"
#include "core/plan/TestPlan.h"
#include "core/plan/TestRunner.h"
#include "core/plan/UnitLog.h"
#include "core/protocol/ModelTable.h"
#include "sim/SimModel.h"

namespace orvane::test {
namespace {

using plan::TestOutcome;

// Builds the plan's JSON text from the model name and the inside of the steps array. `more` is
// spliced in right after the model field, so it must start with a comma, as in R"(,
// "stopOnFailure": true)". A plan that fails to parse records a failure with the parser's message
// and yields a default TestPlan, so the test carries on and fails again later rather than stopping
// here.
plan::TestPlan PlanOf(const std::string& model, const std::string& steps, const std::string& more = "") {
  std::string error;
  const auto plan = plan::ParseTestPlan(
      R"({"name": "t", "model": ")" + model + "\"" + more + R"(, "steps": [)" + steps + "]}", false, error);
  EXPECT_TRUE(plan) << error;
  return plan.value_or(plan::TestPlan{});
}

// Linear search by name, so with duplicate names the first match wins. A missing name records a
// non-fatal failure and returns null, so a caller that dereferences the result must ASSERT on it
// first.
const plan::Measurement* Find(const plan::StepResult& step, const std::string& name) {
  for (const auto& m : step.measurements)
    if (m.name == name) return &m;
  ADD_FAILURE() << "no measurement " << name;
  return nullptr;
}

// Gives NaN when the measurement is missing or its value is not a JSON number, such as null for a
// value that was not measured. NaN compares unequal to everything, so any EXPECT_NEAR or EXPECT_EQ
// on it then fails.
double Value(const plan::StepResult& step, const std::string& name) {
  const auto* m = Find(step, name);
  return m && m->value.is_number() ? m->value.get<double>() : NAN;
}

/// One plan on one station, with an operator and the unit's log in the station's root.
struct Bench {
  // Members are built in declaration order, not in the order of this list: station, plan, op,
  // logRoot, log, runner. logRoot comes before log so its directory exists when the log file is
  // named inside it. runner comes last because it takes the station, operator, log and plan by
  // reference. The plan's model name is taken from the simulator's configured model, so the plan
  // and the module always agree.
  Bench(const sim::SimConfig& config, const std::string& planSteps, bool attended = false,
        std::function<void(const std::string&)> onRequest = {}, const std::string& planMore = "",
        bool text = false)
      : station(config, text),
        plan(PlanOf(std::string(ModelInfoOf(config.model).name), planSteps, planMore)),
        op(attended, std::move(onRequest)),
        log((logRoot.Path() / "unit.log").string()),
        runner(station, op, log, plan) {
    // This call sits in the body because runner.Context() only exists once the runner is built.
    station.Feed(runner.Context());
  }

  /// The probe, then the plan's first step alone.
  plan::StepResult RunFirstStep() {
    // The probe must end as Done before any step runs. A failed probe records a failure, but the
    // step still runs.
    EXPECT_EQ(station.OpenAndProbe(), plan::WaitResult::Done);
    const auto kind = plan::StepKindOf(plan.steps.at(0));
    // The result starts as Pass with empty measurement, heading and message fields, and the step
    // kind lowers the outcome as its checks fail.
    plan::StepResult step{plan.steps[0].name, std::string(kind->Type()), TestOutcome::Pass, {}, {}, {}, {}, {}};
    // Calling the kind directly bypasses the runner's Run, so there is no probe entry, no
    // stopOnFailure handling and no cleanup here. The PlanRunner tests cover those.
    kind->Run(runner.Context(), step);
    return step;
  }

  CPlanStation station;
  plan::TestPlan plan;
  CQuickOperator op;
  TempRoot logRoot;
  plan::CUnitLog log;
  plan::CTestRunner runner;
};

// Only the model index and `still` are set. Every other simulator setting keeps its default, and
// each test changes only what it measures.
sim::SimConfig Module(const std::string& model) {
  sim::SimConfig config;
  config.model = sim::SimModelIndex(model);
  config.still = true;
  return config;
}

TEST(PlanSteps, SetChangesTheModuleAndReadsBackWhatItCan) {
  // `value` is the expected recorded value and `outcome` the expected outcome of that measurement.
  // `onModule` checks the simulator's own settings, which proves the value reached the module
  // whatever the record says.
  struct Case {
    std::string model, step, measurement;
    nlohmann::ordered_json value;
    TestOutcome outcome;
    std::function<bool(const sim::SimSettings&)> onModule;
  };
  const Case cases[] = {
      {"TRX110", R"({"name": "d", "type": "set", "setting": "declination", "value": -3.5})", "declination", -3.5,
       TestOutcome::Pass, [](const sim::SimSettings& s) { return s.declination == -3.5; }},
      {"TRX110", R"({"name": "a", "type": "set", "setting": "address", "value": 7})", "address", 7,
       TestOutcome::Pass, [](const sim::SimSettings& s) { return s.address == 7; }},
      {"VNX520", R"({"name": "i", "type": "set", "setting": "install-mode", "value": 1})", "install-mode", 1,
       TestOutcome::Pass, [](const sim::SimSettings& s) { return s.installMode == 1; }},
      // The module does not report its threshold: not measured, and never a pass by itself.
      {"VNX450_455", R"({"name": "t", "type": "set", "setting": "threshold", "value": 3})", "threshold", nullptr,
       TestOutcome::NotMeasured, [](const sim::SimSettings& s) { return s.threshold == 3; }},
      {"VNX660_665", R"({"name": "w", "type": "set", "setting": "work-mode", "value": 2})", "work-mode", 2,
       TestOutcome::Pass, [](const sim::SimSettings& s) { return s.workMode == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " " + c.step);
    Bench bench(Module(c.model), c.step);
    const plan::StepResult step = bench.RunFirstStep();
    // A NotMeasured measurement leaves the step at Pass, so the step outcome is mapped. The
    // threshold case expects Pass for the step and NotMeasured for its measurement.
    EXPECT_EQ(step.outcome, c.outcome == TestOutcome::NotMeasured ? TestOutcome::Pass : c.outcome) << step.message;
    const auto* m = Find(step, c.measurement);
    ASSERT_TRUE(m);
    // Compared as JSON, so the threshold case's nullptr expects a JSON null, not 0.
    EXPECT_EQ(m->value, c.value);
    EXPECT_EQ(m->outcome, c.outcome);
    EXPECT_TRUE(c.onModule(bench.station.Module().Settings()));
  }
}

TEST(PlanSteps, ReadingsTakeMeansAndSpreadsYawOnTheCircle) {
  sim::SimConfig config = Module("TRX110");
  // Pitch 1 against reference 0 with tolerance 0.5 is off by 1. pitch.mean fails and takes the
  // step to Fail, while roll sits exactly on its reference of -2.
  config.attitude = {1.0, -2.0, 359.5};  // pitch, roll, yaw
  Bench bench(config, R"({"name": "level", "type": "readings", "count": 8,
      "roll": {"reference": -2, "tolerance": 0.2, "spread": 0.1},
      "pitch": {"reference": 0, "tolerance": 0.5},
      "yaw": {"reference": 0, "tolerance": 1.0, "spread": 0.1}})");
  const plan::StepResult step = bench.RunFirstStep();
  EXPECT_EQ(step.outcome, TestOutcome::Fail);
  EXPECT_NEAR(Value(step, "roll.mean"), -2.0, 0.01);
  EXPECT_NEAR(Value(step, "pitch.mean"), 1.0, 0.01);
  EXPECT_NEAR(Value(step, "yaw.mean"), 359.5, 0.01);  // not 180: 0.5° from north
  // Yaw 359.5 against reference 0 is a turn of 0.5°, inside the 1.0 tolerance, so it passes where
  // a plain difference of 359.5 would fail.
  EXPECT_EQ(Find(step, "yaw.mean")->outcome, TestOutcome::Pass);
  EXPECT_EQ(Find(step, "pitch.mean")->outcome, TestOutcome::Fail);
  EXPECT_EQ(Find(step, "roll.spread")->outcome, TestOutcome::Pass);
  // The runner's context keeps each of the 8 readings the step counted.
  EXPECT_EQ(bench.runner.Context().Collected().size(), 8u);
}

TEST(PlanSteps, OutputSetsTheFrequencyAndCountsTheRate) {
  // Entry 1 of the model's list streams at 5 readings a second.
  Bench bench(Module("VNX520"), R"({"name": "stream", "type": "output", "frequency": 1, "seconds": 3,
      "rate": {"low": 4, "high": 6}, "badFrames": {"high": 0}})");
  const plan::StepResult step = bench.RunFirstStep();
  EXPECT_EQ(step.outcome, TestOutcome::Pass) << step.message;
  // Frequency 1 in the plan is an entry of the model's list. The simulator's settings confirm
  // which code the module actually received.
  EXPECT_EQ(bench.station.Module().Settings().frequencyCode, 1);
  EXPECT_TRUE(bench.runner.Context().HasChangedStreaming()) << "for the cleanup to set back";
  // A tolerance of 1 reading a second amounts to 3 frames over the 3-second window.
  EXPECT_NEAR(Value(step, "rate"), 5.0, 1.0);
  EXPECT_EQ(Value(step, "bad-frames"), 0);
}

TEST(PlanSteps, OutputCountsTheFramesThatFailedTheirCheckInBothProtocols) {
  // Half the readings spoilt at 10 Hz: in 68 the receive path counts them, in the text
  // protocol (which drops them silently) the step counts the sentences that gave nothing.
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "68");
    sim::SimConfig config = Module("TRX110");
    config.textProtocol = text;
    // Code 3 at 10 Hz has the module streaming before the step starts. The step gives no
    // frequency, so there is nothing to set back afterwards.
    config.frequencyCode = 3;
    config.autoRateHz = 10;
    config.badChecksumFraction = 0.5;
    Bench bench(config, R"({"name": "stream", "type": "output", "seconds": 3, "rate": {"low": 1},
        "badFrames": {"high": 0}})", false, {}, "", text);
    const plan::StepResult step = bench.RunFirstStep();
    EXPECT_FALSE(bench.runner.Context().HasChangedStreaming()) << "it streamed already";
    EXPECT_EQ(Find(step, "bad-frames")->outcome, TestOutcome::Fail);
    // 30 frames in 3 seconds with half of them spoilt gives about 15 bad frames. The floor of 5
    // leaves room for the random spoiling.
    EXPECT_GE(Value(step, "bad-frames"), 5);
    // Example: 15 good frames give a rate of 5, and 5 × 3 + 15 = 30. The bound allows 4 frames
    // either way.
    EXPECT_NEAR(Value(step, "rate") * 3 + Value(step, "bad-frames"), 30, 4)
        << "good and bad frames make up the stream";
  }
}

TEST(PlanSteps, CalibrationSamplesEachPositionAndSavesResultsWithinTheirLimits) {
  Bench bench(Module("VNX520"), R"({"name": "cal", "type": "calibration", "mode": "manual",
      "positions": ["level", "on its side"], "samples": 2, "wait": 0.2,
      "x": {"low": 0}, "y": {"low": 0}, "z": {"low": 0}})");
  const plan::StepResult step = bench.RunFirstStep();
  EXPECT_EQ(step.outcome, TestOutcome::Pass) << step.message;
  // The plan gives no "save" field, yet the step reports "saved", and the module has left
  // calibrating mode afterwards.
  EXPECT_EQ(step.message, "saved");
  const sim::SimSettings module = bench.station.Module().Settings();
  EXPECT_FALSE(module.calibrating);
  EXPECT_EQ(module.samples, 4) << "two samples at each of two positions";
  const auto results = bench.station.Results();
  ASSERT_TRUE(results);
  // Exact equality: the recorded x and z are the very numbers in the station's results.
  EXPECT_EQ(Value(step, "x"), results->x);
  EXPECT_EQ(Value(step, "z"), results->z);
  EXPECT_FALSE(bench.runner.Context().IsCalibrating());
  // The operator is not attended, so they are told to wait rather than asked, once per position.
  EXPECT_EQ(bench.op.told.size(), 2u) << "unattended: a wait at each position";
}

TEST(PlanSteps, HeadingsFitTheDeviationOfTheHeadingsTheOperatorTurnedTo) {
  sim::SimConfig config = Module("TRX110");
  config.deviation = {0, 1.0, 0, 0, 0};  // B: off by sin H
  // Starts null because the Bench that owns the station is not built yet when the callback is
  // written. It is set right after construction and only used during RunFirstStep.
  CPlanStation* station = nullptr;
  Bench bench(config, R"({"name": "swing", "type": "headings", "headings": [0, 90, 180, 270],
      "samples": 4, "maxDeviation": {"high": 0.5}})",
              true, [&](const std::string& request) {
                // "Turn the unit to 90° and press Enter"
                station->Module().HoldHeading(std::stod(request.substr(request.find(" to ") + 4)));
              });
  station = &bench.station;
  const plan::StepResult step = bench.RunFirstStep();
  // One request per listed heading: 0, 90, 180 and 270.
  ASSERT_EQ(bench.op.requests.size(), 4u);
  EXPECT_EQ(bench.op.requests[1], "Turn the unit to 90.0° and press Enter");
  ASSERT_EQ(step.headings.size(), 4u) << step.message;
  // With a deviation of B·sin H and B = 1, heading 90 gives +1, heading 270 gives -1, and headings
  // 0 and 180 give 0.
  EXPECT_NEAR(step.headings[1]["deviation"].get<double>(), 1.0, 0.02);
  EXPECT_NEAR(step.headings[3]["deviation"].get<double>(), -1.0, 0.02);
  EXPECT_NEAR(Value(step, "B"), 1.0, 0.02);
  // The largest absolute deviation, 1.0, is above the 0.5 limit, so max_deviation fails.
  EXPECT_NEAR(Value(step, "max_deviation"), 1.0, 0.02);
  EXPECT_EQ(Find(step, "max_deviation")->outcome, TestOutcome::Fail);
  // Four headings cannot tell D from the rest: not measured, never 0.
  EXPECT_EQ(Find(step, "D")->outcome, TestOutcome::NotMeasured);
  EXPECT_TRUE(Find(step, "D")->value.is_null());
}

// A failure with stopOnFailure skips the rest; the cleanup puts answer output back after a
// step made the module stream.
TEST(PlanRunner, StopsOnFailureAndSetsTheStreamingBack) {
  sim::SimConfig config = Module("VNX520");
  // Yaw 90 against a north reference of 0 with tolerance 2 makes the second plan step fail.
  config.attitude = {0, 0, 90};
  Bench bench(config, R"({"name": "stream", "type": "output", "frequency": 1, "seconds": 1, "rate": {"low": 1}},
      {"name": "north", "type": "readings", "count": 5, "yaw": {"reference": 0, "tolerance": 2}},
      {"name": "declination", "type": "set", "setting": "declination", "value": 2})",
              false, {}, R"(, "stopOnFailure": true)");
  plan::RunRecord record;
  bench.runner.Run(record);
  // The record holds the runner's probe first, then one entry per plan step including skipped
  // ones: 1 + 3 = 4.
  ASSERT_EQ(record.steps.size(), 4u);
  EXPECT_EQ(record.steps[0].name, "probe");
  EXPECT_EQ(record.steps[1].outcome, TestOutcome::Pass);
  EXPECT_EQ(record.steps[2].outcome, TestOutcome::Fail);
  EXPECT_EQ(record.steps[3].outcome, TestOutcome::Skipped);
  EXPECT_EQ(record.steps[3].type, "set");
  EXPECT_EQ(record.Outcome(), TestOutcome::Fail);
  EXPECT_EQ(bench.station.Module().Settings().declination, 0) << "the skipped step sent nothing";
  // The output step changed the streaming, so cleanup has exactly one action: answer output is
  // restored, and frequency code 0 on the module confirms it.
  ASSERT_EQ(record.cleanup.size(), 1u);
  EXPECT_EQ(record.cleanup[0].action, "answer output");
  EXPECT_EQ(record.cleanup[0].outcome, TestOutcome::Pass);
  EXPECT_EQ(bench.station.Module().Settings().frequencyCode, 0);
  // A failed measurement is not an error, so ErrorResult stays Done. The aborted run below gives
  // Interrupted instead.
  EXPECT_EQ(bench.runner.ErrorResult(), plan::WaitResult::Done);
}

// The operator's input ends mid-calibration: the run is aborted and the calibration the
// module is in is stopped, not saved.
TEST(PlanRunner, AnOperatorWhoLeavesAbortsAndTheCalibrationIsStopped) {
  Bench bench(Module("VNX520"), R"({"name": "cal", "type": "calibration", "mode": "manual",
      "positions": ["level", "on its side"], "x": {"low": 0}},
      {"name": "declination", "type": "set", "setting": "declination", "value": 2})",
              true);
  // The attended operator's input ends while the calibration step is waiting on it.
  bench.op.leaves = true;
  plan::RunRecord record;
  bench.runner.Run(record);
  // Three entries: the probe, the aborted calibration and the skipped set step.
  ASSERT_EQ(record.steps.size(), 3u);
  EXPECT_EQ(record.steps[1].outcome, TestOutcome::Aborted);
  EXPECT_EQ(record.steps[1].message, "aborted: no operator (standard input ended)");
  EXPECT_EQ(record.steps[2].outcome, TestOutcome::Skipped);
  EXPECT_TRUE(record.aborted);
  ASSERT_EQ(record.cleanup.size(), 1u);
  // The aborted step left the module calibrating, so the single cleanup action stops the
  // calibration without saving, and `calibrating` is false afterwards.
  EXPECT_EQ(record.cleanup[0].action, "calibration stopped, not saved");
  EXPECT_EQ(record.cleanup[0].outcome, TestOutcome::Pass);
  EXPECT_FALSE(bench.station.Module().Settings().calibrating);
  EXPECT_EQ(bench.runner.ErrorResult(), plan::WaitResult::Interrupted);
}

}  // namespace
}  // namespace orvane::test
