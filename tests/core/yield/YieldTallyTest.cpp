// The yield report's computation: first-pass and final yield with retests, attempts ordered by
// number then start, runs without a unit, per station and per day, an empty period, failures
// most frequent first, measurements per set of limits, and the same report whatever order the
// runs arrive in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "core/yield/YieldTally.h"

namespace orvane::yield {
namespace {

using enum RunOutcome;

// Fixed-width ids, distinct for each n. Runs gives the k-th spec RunId(k), which lets expectations
// name a run's id.
std::string RunId(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

// One run to build. The station and measurements have defaults, so most cases give only unit,
// attempt, start time and outcome.
struct RunSpec {
  std::optional<std::string> unit;
  int attempt;
  std::string start;
  RunOutcome outcome;
  const char* station = "bench-1:/dev/serial/by-id/usb-fixture1";
  std::vector<MeasurementSample> measurements = {};
};

std::vector<RunSample> Runs(const std::vector<RunSpec>& specs) {
  std::vector<RunSample> runs;
  for (const RunSpec& s : specs) {
    RunSample r;
    r.runId = RunId(static_cast<int>(runs.size()) + 1);
    r.unit = s.unit;
    r.attempt = s.attempt;
    r.station = s.station;
    r.plan = "VNX520 end of line";
    // value() throws on a time that ParseIsoTime rejects, so every spec's start must be a valid
    // time with a zone.
    r.start = ParseIsoTime(s.start).value();
    r.outcome = s.outcome;
    r.measurements = s.measurements;
    runs.push_back(std::move(r));
  }
  return runs;
}

// Feeds the runs to a fresh tally in the caller's order and returns the finished report. The
// shuffle test varies exactly this order.
YieldReport ReportOf(const std::vector<RunSample>& runs) {
  CYieldTally tally;
  for (const RunSample& r : runs) tally.AddRun(r);
  return tally.Finish();
}

// A yield here is {passing units, units}. In the first case only U2 passes its first attempt
// (1/3), U1 and U2 end on a pass (2/3), and only U1 has more than one run. Attempts are ordered by
// number and then by start, so a lower number counts first even when its clock reads later. Runs
// without a unit count as one unit each, and none of them is retested.
TEST(YieldTallyTest, FirstPassAndFinalYieldOfTheUnitsTested) {
  const struct {
    const char* what;
    std::vector<RunSpec> runs;
    Yield firstPass, final;
    std::size_t retested;
  } cases[] = {
      {"a unit failed, then passed",
       {{"U1", 1, "2026-12-16T08:00:00Z", Fail}, {"U1", 2, "2026-12-16T08:10:00Z", Pass},
        {"U2", 1, "2026-12-16T08:20:00Z", Pass}, {"U3", 1, "2026-12-16T08:30:00Z", Fail}},
       {1, 3}, {2, 3}, 1},
      {"attempts by number before time (a station clock behind)",
       {{"U1", 2, "2026-12-16T07:00:00Z", Pass}, {"U1", 1, "2026-12-16T08:00:00Z", Fail}},
       {0, 1}, {1, 1}, 1},
      {"one attempt number twice: by start",
       {{"U1", 1, "2026-12-16T09:00:00Z", Pass}, {"U1", 1, "2026-12-16T08:00:00Z", Error}},
       {0, 1}, {1, 1}, 1},
      {"passed, then tested again and failed",
       {{"U1", 1, "2026-12-16T08:00:00Z", Pass}, {"U1", 2, "2026-12-16T09:00:00Z", Aborted}},
       {1, 1}, {0, 1}, 1},
      {"runs without a unit: a unit each",
       {{std::nullopt, 1, "2026-12-16T08:00:00Z", Pass}, {std::nullopt, 1, "2026-12-16T08:01:00Z", Pass},
        {std::nullopt, 1, "2026-12-16T08:02:00Z", Fail}},
       {2, 3}, {2, 3}, 0},
      {"an empty period", {}, {0, 0}, {0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const YieldReport r = ReportOf(Runs(c.runs));
    EXPECT_EQ(r.overall.firstPass, c.firstPass);
    EXPECT_EQ(r.overall.final, c.final);
    // runs counts every run, while the yields count units: the first case has four runs but three
    // units.
    EXPECT_EQ(r.overall.runs, static_cast<std::int64_t>(c.runs.size()));
    EXPECT_EQ(r.retested.size(), c.retested);
  }
}

TEST(YieldTallyTest, AnEmptyPeriodSaysSoInsteadOfDividingByZero) {
  const YieldReport r = ReportOf({});
  EXPECT_EQ(r, YieldReport{});
  // With no units there is no percentage, so the text shows a dash and the 0/0 counts.
  EXPECT_EQ(PercentTenths(r.overall.firstPass), std::nullopt);
  EXPECT_EQ(YieldText(r.overall.firstPass), "\u2014 (0/0)");
}

TEST(YieldTallyTest, YieldsArePrintedWithOneDecimalRoundedHalfUp) {
  const struct {
    Yield yield;
    const char* text;
  } cases[] = {{{16, 20}, "80.0 % (16/20)"}, {{1, 3}, "33.3 % (1/3)"},    {{2, 3}, "66.7 % (2/3)"},
               {{1, 16}, "6.3 % (1/16)"},    {{5, 5}, "100.0 % (5/5)"},   {{0, 7}, "0.0 % (0/7)"},
               {{1999, 2000}, "100.0 % (1999/2000)"}, {{1, 2001}, "0.0 % (1/2001)"}};
  // Percentages round half up to one decimal. 1/16 = 6.25 % prints 6.3, and 1999/2000 = 99.95 %
  // prints 100.0. 1/2001 ≈ 0.049975 % stays below the half and prints 0.0.
  for (const auto& c : cases) EXPECT_EQ(YieldText(c.yield), c.text);
}

TEST(YieldTallyTest, PerStationAndPerDayEachOverItsOwnRuns) {
  const char* s1 = "bench-1:/dev/serial/by-id/usb-fixture1";
  const char* s2 = "bench-2:/dev/ttyUSB0";
  const YieldReport r = ReportOf(Runs({
      {"U1", 1, "2026-12-16T23:59:59.999Z", Fail, s2},
      {"U1", 2, "2026-12-17T00:00:00Z", Pass, s1},  // the next UTC day, another station
      {"U2", 1, "2026-12-17T01:00:00+02:00", Pass, s1},  // 2026-12-16 in UTC
      {"U3", 1, "2026-12-17T08:00:00Z", Fail, s1},
      {"U3", 2, "2026-12-17T08:05:00Z", Fail, s1},
      {"U3", 3, "2026-12-17T08:09:00Z", Pass, s1},
  }));
  // Each group is {key, runs, units, first-pass yield, final yield}, with an empty key for the
  // whole period. All three units end on a pass, and only U2 passes the first time.
  EXPECT_EQ(r.overall, (GroupYield{"", 6, 3, {1, 3}, {3, 3}}));
  EXPECT_EQ(r.stations, (std::vector<GroupYield>{{s1, 5, 3, {2, 3}, {3, 3}}, {s2, 1, 1, {0, 1}, {0, 1}}}));
  // Within a group a unit is judged only by its runs there. 01:00+02:00 puts U2 at 23:00 on the
  // 16th, where U1 has only its failed first attempt (1/2, 1/2). On the 17th, U1's passing attempt
  // 2 is its first run there, so it counts as a first pass beside U3's failure (1/2), and both
  // units end passing (2/2). Stations split the same way: s2 holds only U1's failure.
  EXPECT_EQ(r.days, (std::vector<GroupYield>{{"2026-12-16", 2, 2, {1, 2}, {1, 2}},
                                             {"2026-12-17", 4, 2, {1, 2}, {2, 2}}}));
  // Six runs: three passes and three failures, with the other two counts at zero.
  EXPECT_EQ(r.outcomes, (OutcomeCounts{3, 3, 0, 0}));
  ASSERT_EQ(r.retested.size(), 2u);
  EXPECT_EQ(r.retested[0].unit, "U3");  // most attempts first
  // U1's attempts appear in attempt order, each with its station, start, outcome and id. U1's runs
  // are the first two specs, hence RunId(1) and RunId(2).
  EXPECT_EQ(r.retested[1], (RetestedUnit{"U1",
                                         {{1, s2, *ParseIsoTime("2026-12-16T23:59:59.999Z"), Fail, RunId(1)},
                                          {2, s1, *ParseIsoTime("2026-12-17T00:00:00Z"), Pass, RunId(2)}}}));
}

MeasurementSample M(const char* step, const char* name, std::optional<double> value, MeasurementOutcome outcome,
                    std::optional<double> low, std::optional<double> high) {
  return {step, name, "deg", value, low, high, outcome};
}

TEST(YieldTallyTest, FailuresMostFrequentFirstAndMeasurementsPerSetOfLimits) {
  constexpr auto kPassed = MeasurementOutcome::Pass, kFailed = MeasurementOutcome::Fail;
  // Each run carries four measurements. output-mode has no value and rate was not measured, and
  // neither shows up among the failures or the summaries below.
  const auto level = [&](double yaw, MeasurementOutcome yawOutcome, double low = -2, double high = 2) {
    return std::vector<MeasurementSample>{
        M("level", "yaw.mean", yaw, yawOutcome, low, high), M("level", "roll.mean", 0.1, kPassed, -1, 1),
        M("probe", "output-mode", std::nullopt, kPassed, std::nullopt, std::nullopt),
        M("stream", "rate", std::nullopt, MeasurementOutcome::NotMeasured, 4, 6)};
  };
  auto rollFails = level(0, kPassed);
  // Replaces the passing roll with 1.5, outside ±1, while yaw 0 passes, so U3 fails on roll alone.
  rollFails[1] = M("level", "roll.mean", 1.5, kFailed, -1, 1);
  const YieldReport r = ReportOf(Runs({
      {"U1", 1, "2026-12-16T08:00:00Z", Fail, "s", level(3.25, kFailed)},
      {"U1", 2, "2026-12-16T08:05:00Z", Pass, "s", level(1.9, kPassed)},  // within 0.4 of 2: marginal
      {"U2", 1, "2026-12-16T08:10:00Z", Fail, "s", level(-2.5, kFailed)},
      {"U3", 1, "2026-12-16T08:15:00Z", Fail, "s", rollFails},
      {"U4", 1, "2026-12-16T08:20:00Z", Pass, "s", level(0.5, kPassed, -1, 1)},  // the plan's limits changed
      {"U5", 1, "2026-12-16T08:25:00Z", Pass, "s", level(NAN, kPassed)},        // no place on a scale
  }));
  // yaw.mean fails in U1's first run and in U2's run, and roll.mean fails in U3's. All six runs
  // carried both measurements.
  EXPECT_EQ(r.failures, (std::vector<FailureCount>{{"level", "yaw.mean", 2, 6}, {"level", "roll.mean", 1, 6}}));

  ASSERT_EQ(r.measurements.size(), 3u) << "roll.mean, and yaw.mean under two sets of limits";
  const MeasurementSummary& roll = r.measurements[0];
  EXPECT_EQ(roll.name, "roll.mean");
  EXPECT_EQ(roll.stats.count, 6);
  // Roll 0.1 sits 0.9 from either limit, beyond a tenth of the band (0.2), so no pass is marginal.
  // U3's 1.5 is the one miss among six.
  EXPECT_EQ(roll.passes, 5);
  EXPECT_EQ(roll.marginalPasses, 0);
  const MeasurementSummary& narrow = r.measurements[2];  // by limits: −1 after −2
  EXPECT_EQ(narrow.name, "yaw.mean");
  EXPECT_EQ(narrow.low, -1.0);
  EXPECT_EQ(narrow.stats.count, 1);
  // Under ±2 the values are 3.25, 1.9, −2.5, U3's 0 and U5's NaN. The band is 4 and a tenth is
  // 0.4, so 1.9, which lies 0.1 from the high limit, is the only marginal pass, and 0 is the other
  // pass.
  const MeasurementSummary& yaw = r.measurements[1];
  EXPECT_EQ(yaw.name, "yaw.mean");
  EXPECT_EQ(yaw.low, -2.0);
  EXPECT_EQ(yaw.high, 2.0);
  EXPECT_EQ(yaw.stats.count, 4);  // 3.25, 1.9, -2.5, 0: the NaN left out
  EXPECT_EQ(yaw.passes, 2);
  EXPECT_EQ(yaw.marginalPasses, 1);
  // (3.25 + 1.9 − 2.5 + 0) / 4 = 2.65 / 4 = 0.6625.
  EXPECT_NEAR(*yaw.stats.mean, (3.25 + 1.9 - 2.5 + 0) / 4, 1e-12);
}

// Sixty units, unit n having 1 + n % 3 attempts: twenty units each with 1, 2 and 3 attempts, 120
// runs in all. Values drawn in ±1.2 fail beyond ±1. The fixed seed keeps the values and the
// shuffles the same from one run of the test to the next.
TEST(YieldTallyTest, TheSameRunsInAnyOrderGiveTheSameReport) {
  std::mt19937_64 random(40);
  std::uniform_real_distribution<double> value(-1.2, 1.2);
  std::vector<RunSpec> specs;
  const char* stations[] = {"b:/dev/ttyUSB0", "a:/dev/ttyUSB0", "a:/dev/ttyUSB1"};
  for (int unit = 0; unit < 60; ++unit)
    for (int attempt = 1; attempt <= 1 + unit % 3; ++attempt) {
      const double v = value(random);
      const auto outcome = std::abs(v) > 1 ? Fail : Pass;
      char start[32];
      // The day is 14 + unit % 4, giving four days. The hour is the attempt number, so a unit's
      // start order matches its attempt order. The minute is the unit number.
      std::snprintf(start, sizeof start, "2026-12-%02dT%02d:%02d:00Z", 14 + unit % 4, attempt, unit % 60);
      specs.push_back({"SN-" + std::to_string(unit), attempt, start, outcome, stations[unit % 3],
                       {M("level", "yaw.mean", v, outcome == Fail ? MeasurementOutcome::Fail : MeasurementOutcome::Pass,
                          -1, 1)}});
    }
  std::vector<RunSample> runs = Runs(specs);
  const YieldReport inOrder = ReportOf(runs);
  for (int shuffle = 0; shuffle < 3; ++shuffle) {
    // The shuffles draw from the same generator after the values, so each order differs, yet every
    // report must equal the one built in order.
    std::shuffle(runs.begin(), runs.end(), random);
    EXPECT_EQ(ReportOf(runs), inOrder);
  }
  EXPECT_EQ(inOrder.overall.units, 60);
  // The report lists "a:/dev/ttyUSB0" first, although "b:/dev/ttyUSB0" leads the stations array.
  EXPECT_EQ(inOrder.stations.front().key, "a:/dev/ttyUSB0");
  EXPECT_EQ(inOrder.days.size(), 4u);
}

}  // namespace
}  // namespace orvane::yield
