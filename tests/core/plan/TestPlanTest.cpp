// The pieces of a test plan that need no module: reading and checking plans, the
// statistics of readings (yaw on the circle), the plan's hash and the unit id as a file name.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/plan/PlanDigest.h"
#include "core/plan/TestPlan.h"
#include "core/plan/TestRecord.h"
#include "core/plan/TestStatistics.h"

namespace orvane::plan {
namespace {

// Spread is the population standard deviation. For {10, 20, 30} the squared deviations 100, 0 and
// 100 average 66.67, whose root is 8.16497.
TEST(TestStatistics, MeanAndSpreadOnTheLineAndOnTheCircle) {
  struct Case {
    std::vector<double> values;
    bool circular;
    double mean, spread;
  };
  // On the circle, deviations are shortest turns from the mean. {350, 10, 0} lies at -10, +10 and
  // 0 around 0, so it gives the same spread as the linear {10, 20, 30}. {-90, 270, 630} are all
  // one direction with spread 0, and {179, -179} straddle 180 one degree apart.
  const Case cases[] = {
      {{359.9, 0.1}, true, 0.0, 0.1},
      {{359.9, 0.1}, false, 180.0, 179.9},  // what a plain mean would make of it
      {{350, 10, 0}, true, 0.0, 8.16497},
      {{179, -179}, true, 180.0, 1.0},
      {{10, 20, 30}, false, 20.0, 8.16497},
      {{10, 20, 30}, true, 20.0, 8.16497},
      {{42.5}, true, 42.5, 0.0},
      {{-90, 270, 630}, true, 270.0, 0.0},
  };
  for (const Case& c : cases) {
    const SeriesStatistics s = c.circular ? CircularStatistics(c.values) : LinearStatistics(c.values);
    SCOPED_TRACE(::testing::PrintToString(c.values) + (c.circular ? " circular" : " linear"));
    // 359.9995 and 0.0 are the same direction.
    EXPECT_NEAR(c.circular ? std::fabs(AngleDifference(c.mean, s.mean)) : s.mean - c.mean, 0, 1e-4);
    EXPECT_NEAR(s.spread, c.spread, 1e-4);
    // Each circular mean is brought into [0, 360), so a series at -90 reports 270.
    if (c.circular) {
      EXPECT_GE(s.mean, 0.0);
      EXPECT_LT(s.mean, 360.0);
    }
  }
  // An empty series must equal a default-built SeriesStatistics, using that type's equality
  // operator.
  EXPECT_EQ(CircularStatistics({}), SeriesStatistics{});
}

TEST(TestStatistics, AngleDifferenceIsTheShortestTurn) {
  struct Case {
    double from, to, turn;
  };
  // The signed turn from `from` to `to`, wrapped to within a half turn. For 359.9 to 0.1, the raw
  // -359.8 wraps to +0.2. 720 is whole turns from 0 and gives 0, and the exact half turn from 10
  // to 190 comes out as -180.
  const Case cases[] = {{359.9, 0.1, 0.2}, {0.1, 359.9, -0.2}, {10, 190, -180},
                        {0, 720, 0},       {-10, 10, 20},      {90, 0, -90}};
  for (const Case& c : cases)
    EXPECT_NEAR(AngleDifference(c.from, c.to), c.turn, 1e-9) << c.from << " -> " << c.to;
}

// The digest comes back as 64 lowercase hex digits. The empty text and "abc" each fit in a single
// block with their padding.
TEST(TestPlanHash, Sha256OfKnownTexts) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first padding block.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes is 15625 blocks of 64 bytes, so the hash state is carried across many blocks.
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The cases show letters, digits, '-', '_' and '.' kept, while '/', '\\' and space become '_'. The
// fifth id has four non-ASCII bytes around the t, giving four underscores. A leading '.' becomes
// '_', so "../../etc/passwd" loses only its slashes and first dot. An empty id becomes "unit", and
// long ids are cut to 64 characters.
TEST(TestRecord, UnitIdBecomesASafeFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"SN-0042_b.7", "SN-0042_b.7"},
      {"../../etc/passwd", "_._.._etc_passwd"},
      {"a b/c\\d", "a_b_c_d"},
      {"", "unit"},
      {"\xC3\xA9t\xC3\xA9", "__t__"},
      {".hidden", "_hidden"},
      {std::string(100, 'x'), std::string(64, 'x')},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(SanitiseUnitId(id), name) << id;
}

TEST(TestRecord, StepAndUnitTakeTheHeaviestOutcome) {
  // A step's outcome follows its measurements: b turns Fail with m2 and stays Fail after the
  // passing m3. The record takes the heaviest step outcome, and c's Skipped does not outweigh b's
  // Fail.
  RunRecord record;
  record.steps.resize(3);
  record.steps[0].name = "a";
  record.steps[0].Add({"m1", 1, "", nullptr, TestOutcome::Pass});
  record.steps[1].name = "b";
  record.steps[1].Add({"m2", 2, "", nullptr, TestOutcome::Fail});
  record.steps[1].Add({"m3", 3, "", nullptr, TestOutcome::Pass});
  record.steps[2].name = "c";
  record.steps[2].outcome = TestOutcome::Skipped;
  EXPECT_EQ(record.steps[1].outcome, TestOutcome::Fail);
  EXPECT_EQ(record.Outcome(), TestOutcome::Fail);
  // A failing measurement is named as "step/measurement".
  EXPECT_EQ(record.Failures(), std::vector<std::string>{"b/m2"});
  // An Error on step a ranks above Fail, so the record becomes Error. A step-level error is listed
  // by step name alone, and the list keeps step order: "a" before "b/m2".
  record.steps[0].Error("no answer");
  EXPECT_EQ(record.Outcome(), TestOutcome::Error);
  EXPECT_EQ(record.Failures(), (std::vector<std::string>{"a", "b/m2"}));
}

// `extra` lands right after the model field and must start with a comma. `steps` is the inside of
// the JSON array.
std::string Plan(const std::string& model, const std::string& steps, const std::string& extra = {}) {
  return R"({"name": "p", "model": ")" + model + "\"" + extra + R"(, "steps": [)" + steps + "]}";
}

TEST(TestPlan, ReadsEveryKindOfStep) {
  std::string error;
  const auto plan = ParseTestPlan(Plan("VNX520", R"(
      {"name": "decl", "type": "set", "setting": "declination", "value": -3.5},
      {"name": "level", "type": "readings", "count": 20,
       "yaw": {"reference": 0.2, "tolerance": 0.5, "spread": 0.1}},
      {"name": "stream", "type": "output", "frequency": 1, "seconds": 2,
       "rate": {"low": 4, "high": 6}, "badFrames": {"high": 0}},
      {"name": "cal", "type": "calibration", "mode": "auto", "positions": ["flat", "side"],
       "wait": 1.5, "x": {"low": 90}, "save": false},
      {"name": "swing", "type": "headings", "headings": [0, 90, 180, 270, 90], "samples": 4,
       "wait": 3, "maxDeviation": {"high": 1}, "B": {"low": -0.3, "high": 0.3}})",
                                       R"(, "baud": 19200, "stopOnFailure": true)"),
                                  false, error);
  ASSERT_TRUE(plan) << error;
  // The model name is stored as an index, not as text.
  EXPECT_EQ(plan->modelIndex, 8);
  EXPECT_EQ(plan->baud, 19200);
  EXPECT_TRUE(plan->stopOnFailure);
  ASSERT_EQ(plan->steps.size(), 5u);
  EXPECT_EQ(plan->steps[0], (PlanStep{"decl", SetStep{Setting::Declination, -3.5}}));
  // The plan gives only yaw, so the first two axis limits are empty and the last holds reference
  // 0.2, tolerance 0.5 and spread 0.1.
  ReadingsStep readings{20, {}, {}, AxisLimits{0.2, 0.5, 0.1}};
  EXPECT_EQ(plan->steps[1], (PlanStep{"level", readings}));
  // "badFrames": {"high": 0} becomes a Limit with an empty low and a high of 0. An absent bound is
  // left empty rather than set to 0.
  EXPECT_EQ(plan->steps[2], (PlanStep{"stream", OutputStep{1, 2, Limit{4, 6}, Limit{{}, 0}}}));
  CalibrationStep cal;
  cal.automatic = true;
  cal.positions = {"flat", "side"};
  cal.waitSeconds = 1.5;
  // "x": {"low": 90} sets only the low bound of x, and y and z stay unset.
  cal.x = Limit{90, {}};
  cal.save = false;
  EXPECT_EQ(plan->steps[3], (PlanStep{"cal", cal}));
  HeadingsStep swing;
  // The repeated 90 is kept, so a swing may visit a heading twice.
  swing.headings = {0, 90, 180, 270, 90};
  swing.samples = 4;
  swing.waitSeconds = 3;
  swing.maxDeviation = Limit{{}, 1};
  // The plan's "B" limits are stored in coefficients[1].
  swing.coefficients[1] = Limit{-0.3, 0.3};
  EXPECT_EQ(plan->steps[4], (PlanStep{"swing", swing}));
}

TEST(TestPlan, RefusesABadPlanNamingStepAndField) {
  // Each message gives where the problem is ("plan", or the step number with its name), the field
  // (with a dotted path when nested), and what is wanted. Only the start of the message is
  // checked.
  struct Case {
    std::string plan;
    std::string error;  // the start of the message
  };
  // A readings step left open, so each case appends its own axis field and the closing brace.
  const std::string level = R"({"name": "level", "type": "readings", "count": 5, )";
  // A number too large for a double is refused as not JSON, and a key given twice is refused. A
  // step named "probe" is refused because the runner's record uses that name for its own first
  // entry. A declination must be whole tenths, so 12.36 is refused with 12.4 suggested.
  const Case cases[] = {
      {"{\"name\": \"p\", ", "not JSON"},
      {"[1, 2]", "not a plan"},
      {R"({"name": "p", "model": "VNX520", "maxAttempts": 22e1666666662})", "not JSON"},
      {R"({"name": "p", "steps": []})", R"(plan, field "model": missing)"},
      {Plan("TRX999", ""), R"(plan, field "model": one of)"},
      {R"({"name": "p", "model": "VNX520", "steps": {}})", R"(plan, field "steps": a list)"},
      {Plan("VNX520", "", R"(, "baud": 1200)"), R"(plan, field "baud")"},
      {Plan("VNX520", "", R"(, "protocol": "nmea")"), R"(plan, field "protocol": VNX520 speaks only)"},
      {Plan("VNX520", "", R"(, "colour": "red")"), R"(plan, field "colour": unknown field)"},
      {Plan("VNX520", R"({"name": "a"})"), R"(step 1 "a", field "type": missing)"},
      {Plan("VNX520", R"({"type": "readings"})"), R"(step 1, field "name": missing)"},
      {Plan("VNX520", R"({"name": "a", "type": "dance"})"), R"(step 1 "a", field "type": "set")"},
      {Plan("VNX520", level + R"("roll": {"reference": 0, "tolerance": "1"}})"),
       R"(step 1 "level", field "roll.tolerance": a number)"},
      {Plan("VNX520", level + R"("roll": {"reference": 0, "tolerence": 1}})"),
       R"(step 1 "level", field "roll.tolerence": unknown field)"},
      {Plan("VNX520", level + R"("roll": {"tolerance": 1}})"),
       R"(step 1 "level", field "roll.reference": missing)"},
      {Plan("VNX520", level + R"("roll": {"reference": 0}})"),
       R"(step 1 "level", field "roll.tolerance": missing)"},
      {Plan("VNX520", R"({"name": "level", "type": "readings", "count": 2.5, "roll": {"reference": 0, "spread": 1}})"),
       R"(step 1 "level", field "count": a whole number)"},
      {Plan("VNX520", R"({"name": "level", "type": "readings", "count": 5})"),
       R"(step 1 "level", field "roll": missing)"},
      {Plan("VNX520", R"({"name": "s", "type": "output", "seconds": 2, "rate": {"low": "fast"}})"),
       R"(step 1 "s", field "rate.low": a number)"},
      {Plan("VNX520", R"({"name": "s", "type": "output", "seconds": 2, "rate": {"low": 9, "high": 5}})"),
       R"(step 1 "s", field "rate": "low" above "high")"},
      {Plan("VNX520", R"({"name": "s", "type": "output", "seconds": 2, "frequency": 7, "rate": {"low": 1}})"),
       R"(step 1 "s", field "frequency": a whole number 1 to 6)"},
      {Plan("TRX110", R"({"name": "cal", "type": "calibration", "positions": ["a"], "x": {"low": 1}})"),
       R"(step 1 "cal", field "type": the sampling calibration: TRX110's page does not offer it)"},
      {Plan("VNX520", R"({"name": "cal", "type": "calibration", "positions": [], "x": {"low": 1}})"),
       R"(step 1 "cal", field "positions": a list of 1 to 12)"},
      {Plan("VNX520", R"({"name": "w", "type": "set", "setting": "work-mode", "value": 1})"),
       R"(step 1 "w", field "setting": VNX520's page does not offer it)"},
      {Plan("TRX110", R"({"name": "i", "type": "set", "setting": "install-mode", "value": 1})"),
       R"(step 1 "i", field "setting": TRX110's page does not offer it)"},
      {Plan("VNX520", R"({"name": "i", "type": "set", "setting": "install-mode", "value": 2})"),
       R"(step 1 "i", field "value": a whole number 0 to 1)"},
      {Plan("VNX520", R"({"name": "d", "type": "set", "setting": "declination", "value": 100})"),
       R"(step 1 "d", field "value": )"},
      {Plan("VNX520", R"({"name": "d", "type": "set", "setting": "declination"})"),
       R"(step 1 "d", field "value": missing)"},
      {Plan("TRX110", R"({"name": "d", "type": "set", "setting": "declination", "value": 1})",
            R"(, "protocol": "nmea")"),
       R"(step 1 "d", field "setting": the text protocol has no declination)"},
      {Plan("TRX110", R"({"name": "b", "type": "set", "setting": "baud", "value": 115200})",
            R"(, "protocol": "nmea")"),
       R"(step 1 "b", field "value": )"},
      {Plan("VNX520", R"({"name": "a", "type": "set", "setting": "address", "value": 239})"),
       R"(step 1 "a", field "value": a whole number 0 to 238)"},
      {Plan("VNX520", R"({"name": "a", "type": "set", "setting": "speed", "value": 1})"),
       R"(step 1 "a", field "setting": one of)"},
      {Plan("VNX520", R"({"name": "x", "type": "set", "setting": "address", "value": 1},
                         {"name": "x", "type": "set", "setting": "address", "value": 2})"),
       R"(step 2 "x", field "name": a name no other step has)"},
      {Plan("VNX520", R"({"name": "probe", "type": "set", "setting": "address", "value": 1})"),
       R"(step 1 "probe", field "name")"},
      // What the wire cannot carry, and plans that would pass a unit unseen.
      {Plan("VNX520", R"({"name": "d", "type": "set", "setting": "declination", "value": 12.36})"),
       R"(step 1 "d", field "value": tenths of a degree, as the module keeps it (e.g. 12.4))"},
      {Plan("VNX520", R"({"name": "d", "type": "set", "setting": "declination", "value": -3.57})"),
       R"(step 1 "d", field "value": tenths of a degree)"},
      {R"({"name": "p", "model": "VNX520", "steps": []})", R"(plan, field "steps": a list of one step or more)"},
      {R"({"name": "p", "name": "q", "model": "VNX520", "steps": []})", R"(field "name" given twice)"},
      {Plan("VNX520", level + R"("roll": {"reference": 0, "tolerance": 1, "tolerance": 9}})"),
       R"(field "tolerance" given twice)"},
      {Plan("VNX520", "", R"(, "maxAttempts": 0)"), R"(plan, field "maxAttempts": a whole number 1 to)"},
      // A swing: headings on the circle, and some limit to judge it by.
      {Plan("VNX520", R"({"name": "s", "type": "headings", "headings": [0, 360], "rms": {"high": 1}})"),
       R"(step 1 "s", field "headings": a list of 1 to 72 headings, each 0 to below 360)"},
      {Plan("VNX520", R"({"name": "s", "type": "headings", "headings": [], "rms": {"high": 1}})"),
       R"(step 1 "s", field "headings": a list of 1 to 72)"},
      {Plan("VNX520", R"({"name": "s", "type": "headings", "headings": [0, 90]})"),
       R"(step 1 "s", field "maxDeviation": missing: limits for)"},
      {Plan("VNX520", R"({"name": "s", "type": "headings", "headings": [0, 90], "F": {"high": 1}, "rms": {"high": 1}})"),
       R"(step 1 "s", field "F": unknown field)"},
  };
  // Each plan must be refused. rfind(prefix, 0) == 0 holds only when the error text starts with
  // the expected prefix.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseTestPlan(c.plan, false, error)) << c.plan;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.plan << "\n  gave: " << error;
  }
}

// With the second argument true, the same TRX110 plan is refused. As the test's name says, the
// command line's protocol applies when the plan names none, and a declination step is then refused
// as in the "nmea" case above.
TEST(TestPlan, TheCommandLineProtocolCountsWhenThePlanNamesNone) {
  const std::string plan =
      Plan("TRX110", R"({"name": "d", "type": "set", "setting": "declination", "value": 1})");
  std::string error;
  EXPECT_TRUE(ParseTestPlan(plan, false, error)) << error;
  EXPECT_FALSE(ParseTestPlan(plan, true, error));
}

TEST(TestPlan, TheDocumentedExamplePlansAreValid) {
  int plans = 0;
  // ORVANE_EXAMPLE_PLANS is a directory path fixed at build time. Every file in it is read whole
  // and parsed.
  for (const auto& entry : std::filesystem::directory_iterator(ORVANE_EXAMPLE_PLANS)) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    EXPECT_TRUE(ParseTestPlan(text.str(), false, error)) << entry.path() << ": " << error;
    ++plans;
  }
  // A fifth file in the directory fails here until the expected count is changed.
  EXPECT_EQ(plans, 4) << "one example per page family and a swing";
}

}  // namespace
}  // namespace orvane::plan
