// The heading check's pure parts: when a turned module is taken to rest and what its reading
// then is, the session's walk through the headings, the tilt warning, and the card files.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/swing/Angles.h"
#include "core/swing/DeviationCard.h"
#include "core/swing/HeadingSession.h"
#include "core/swing/SteadyReadings.h"

namespace orvane::swing {
namespace {

// Because Feed's loop is inclusive, one second at this rate is 11 readings, at 0.0, 0.1 … 1.0.
// That is the count Mean reports.
constexpr double kRate = 10;  // readings per second, as a polled module answers

/// `seconds` of readings at kRate from `from`, the yaw given by `yawAt(t)`.
template <typename YawAt>
void Feed(CSteadyReadings& steady, double from, double seconds, YawAt yawAt, double pitch = 1.5,
          double roll = -2.5) {
  // The bound is rounded with lround so that a value like 0.8 × 10 cannot truncate to 7. One
  // second gives i = 0 … 10.
  for (int i = 0; i <= static_cast<int>(std::lround(seconds * kRate)); ++i) {
    const double t = from + i / kRate;
    steady.Add({t, roll, pitch, yawAt(t)});
  }
}

// 0.8 s is nine readings covering only 0.8 s, so the state stays Collecting. Turning and jittering
// are both Moving, and neither gives a mean.
TEST(SteadyReadings, TakesTheMeansOnlyAfterASecondAtRest) {
  const struct {
    const char* name;
    double seconds;
    double (*yawAt)(double);
    Steadiness expected;
    double meanYaw;
  } cases[] = {
      {"still", 1.0, [](double) { return 90.25; }, Steadiness::Steady, 90.25},
      // Five readings at 359.9, six at 0.1: a mean near north, never near 180.
      {"still across north", 1.0, [](double t) { return t < 0.45 ? 359.9 : 0.1; },
       Steadiness::Steady, 0.1 / 11},
      {"less than a second", 0.8, [](double) { return 90.0; }, Steadiness::Collecting, 0},
      {"turning at 5 deg/s", 1.0, [](double t) { return 5 * t; }, Steadiness::Moving, 0},
      {"jittering by 2 deg", 1.0, [](double t) { return std::lround(t * kRate) % 2 ? 44.0 : 46.0; },
       Steadiness::Moving, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSteadyReadings steady;
    Feed(steady, 0, c.seconds, c.yawAt);
    EXPECT_EQ(steady.State(), c.expected);
    // A mean exists exactly when the state is Steady.
    ASSERT_EQ(steady.Mean().has_value(), c.expected == Steadiness::Steady);
    if (!steady.Mean()) continue;
    // Comparing through WrappedDegrees works across the 0/360 seam. Across north the expected mean
    // is (5·(−0.1) + 6·0.1)/11 = 0.1/11, where a plain mean of the raw yaws would be about 163.6.
    EXPECT_NEAR(WrappedDegrees(steady.Mean()->yaw - c.meanYaw), 0, 1e-6);
    EXPECT_GE(steady.Mean()->yaw, 0);
    EXPECT_LT(steady.Mean()->yaw, 360);
    EXPECT_NEAR(steady.Mean()->pitch, 1.5, 1e-9);
    EXPECT_NEAR(steady.Mean()->roll, -2.5, 1e-9);
    EXPECT_EQ(steady.Mean()->count, 11);
  }
}

// The module turns at 20°/s for two seconds and then rests from 2.1 s. Once a second of resting
// readings has arrived, the mean is exactly 120. After Restart, 4.0 … 4.5 s alone is too short.
// With the NaN ignored, 4.0 … 5.1 s spans more than a second and is Steady.
TEST(SteadyReadings, ForgetsTheTurnOnceTheModuleRestsAndEverythingOnRestart) {
  CSteadyReadings steady;
  Feed(steady, 0, 2, [](double t) { return 20 * t; });
  EXPECT_EQ(steady.State(), Steadiness::Moving);
  // At rest from 2.1 s: a second later only the readings at rest are in the window.
  Feed(steady, 2.1, 1.0, [](double) { return 120.0; });
  ASSERT_EQ(steady.State(), Steadiness::Steady);
  EXPECT_NEAR(steady.Mean()->yaw, 120, 1e-9);

  steady.Restart();
  EXPECT_EQ(steady.State(), Steadiness::Collecting);
  Feed(steady, 4, 0.5, [](double) { return 120.0; });
  EXPECT_EQ(steady.State(), Steadiness::Collecting);
  steady.Add({4.6, 0, 0, NAN});  // a reading that is not a number counts for nothing
  Feed(steady, 4.6, 0.5, [](double) { return 120.0; });
  EXPECT_EQ(steady.State(), Steadiness::Steady);
}

// EvenHeadings(n) steps by 360/n from 0, so 24 headings are 15° apart. ParseHeadings splits on
// commas, semicolons, spaces and tabs, and accepts only plain numbers in [0, 360). Signs,
// non-finite values, overflow and units are all refused.
TEST(HeadingList, EvenHeadingsAndTypedLists) {
  EXPECT_EQ(EvenHeadings(4), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(EvenHeadings(24).size(), 24u);
  EXPECT_DOUBLE_EQ(EvenHeadings(24)[1], 15);

  EXPECT_EQ(ParseHeadings("0, 45;90 135\t359.5"), (std::vector<double>{0, 45, 90, 135, 359.5}));
  EXPECT_EQ(ParseHeadings("10 10 200"), (std::vector<double>{10, 10, 200}));  // repeated: each counts
  for (const char* bad : {"", " , ", "abc", "45, north", "360", "-1", "+5", "nan", "inf", "1e400", "45°"})
    EXPECT_FALSE(ParseHeadings(bad)) << '"' << bad << '"';
}

// A steady mean with the count of 11 that one second of readings gives.
SteadyMean At(double yaw, double pitch = 0, double roll = 0) { return {yaw, pitch, roll, 11}; }

// Deviation is reference minus reading, wrapped: 0 − 358 gives +2, 90 − 89 gives +1, 180 − 181
// gives −1. A skipped heading returns only through Retake, which also turns it into Taken.
TEST(HeadingSession, WalksTheHeadingsWithSkipAndRetake) {
  CHeadingSession session(EvenHeadings(4));
  EXPECT_EQ(session.Current(), 0u);
  session.Take(At(359.0));  // deviation +1
  EXPECT_EQ(session.Current(), 1u);
  session.Skip();
  EXPECT_EQ(session.Current(), 2u);
  session.Take(At(181.0));
  session.Take(At(271.0));
  EXPECT_FALSE(session.Current()) << "the skipped heading is not offered again by itself";

  session.Retake(0);
  EXPECT_EQ(session.Current(), 0u);
  session.Take(At(358.0));  // replaces the first reading
  EXPECT_FALSE(session.Current()) << "nothing pending is left";
  session.Retake(1);
  session.Take(At(89.0));

  const auto& e = session.Entries();
  EXPECT_EQ(e[0].state, HeadingState::Taken);
  EXPECT_EQ(e[1].state, HeadingState::Taken);
  const SwingFit fit = session.Fit();
  ASSERT_EQ(fit.points.size(), 4u);
  EXPECT_NEAR(fit.points[0].deviation, 2, 1e-9);
  EXPECT_NEAR(fit.points[1].deviation, 1, 1e-9);
  EXPECT_NEAR(fit.points[2].deviation, -1, 1e-9);
}

// The first heading is taken at pitch 0.2 and roll 0.1, and the second differs by the case's
// amounts. Any difference over 1° in pitch or in roll warns.
TEST(HeadingSession, WarnsOfATiltThatDiffersByMoreThanADegree) {
  const struct {
    double pitch2, roll2;
    bool warn;
  } cases[] = {{0.9, 0.0, false}, {1.2, 0.0, true}, {0.0, -1.1, true}, {0.5, -0.5, false}};
  for (const auto& c : cases) {
    CHeadingSession session(EvenHeadings(4));
    session.Take(At(0, 0.2, 0.1));
    EXPECT_FALSE(session.TiltSpan()) << "one heading has nothing to differ from";
    session.Take(At(90, 0.2 + c.pitch2, 0.1 + c.roll2));
    EXPECT_EQ(session.TiltWarning(), c.warn) << c.pitch2 << " " << c.roll2;
  }
}

// Pitches 0.25 … 0.75 span 0.5 and rolls span 0.25, so tilt_span is 0.5. Deviations are 0.5, 2, 0
// and −0.5, so the maximum is 2.
TEST(DeviationCard, FilesCarryWhatWasTakenAndNoZeroForWhatIsNotDetermined) {
  // The four cardinal headings determine A, B, C and E, not D; 45° between them is skipped.
  CHeadingSession session({0, 90, 45, 180, 270});
  session.Take(At(359.5, 0.25, -0.5));
  session.Take(At(88.0, 0.5, -0.5));
  session.Skip();
  session.Take(At(180.0, 0.5, -0.25));
  session.Take(At(270.5, 0.75, -0.5));

  // The locale name is copied into a string because the pointer setlocale returns may be
  // overwritten by the next call. The German locale would print decimal commas if the card writers
  // followed it.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  const CardHeader header{"VNX440_445", "2026-12-17 16:50:07"};
  const std::string csv = DeviationCardCsv(header, session);
  const std::string text = DeviationCardJson(header, session);
  std::setlocale(LC_NUMERIC, saved.c_str());
  // ADD_FAILURE is not fatal, so the file checks still run under the default locale.
  if (!comma) ADD_FAILURE() << "de_DE.UTF-8 is not installed: the decimal comma is not tried";

  const auto json = nlohmann::json::parse(text);
  const SwingFit fit = session.Fit();
  ASSERT_FALSE(fit.coefficients[3]);
  EXPECT_EQ(json["model"], "VNX440_445");
  // A coefficient is null in the JSON exactly when the fit could not determine it. The 0.0005
  // tolerance allows values rounded to three decimals, as the CSV prints them.
  for (std::size_t c = 0; c < 5; ++c) {
    const auto& value = json["coefficients"][std::string(kCoefficientNames[c])];
    ASSERT_EQ(value.is_null(), !fit.coefficients[c]) << kCoefficientNames[c];
    if (fit.coefficients[c]) {
      EXPECT_NEAR(value.get<double>(), *fit.coefficients[c], 0.0005);
    }
  }
  ASSERT_EQ(json["headings"].size(), 5u);
  EXPECT_EQ(json["headings"][2]["skipped"], true);
  EXPECT_NEAR(json["headings"][1]["deviation"].get<double>(), 2.0, 1e-9);
  EXPECT_NEAR(json["headings"][3]["pitch"].get<double>(), 0.5, 1e-9);
  EXPECT_NEAR(json["tilt_span"].get<double>(), 0.5, 1e-9);
  EXPECT_NEAR(json["deviation"]["max"].get<double>(), 2.0, 1e-9);
  ASSERT_EQ(json["card"].size(), 24u);
  EXPECT_NEAR(json["card"][6]["heading"].get<double>(), 90, 1e-9);

  EXPECT_NE(csv.find("model,VNX440_445\n"), std::string::npos);
  EXPECT_NE(csv.find("\nD,\n"), std::string::npos) << "D is not determined: empty, never 0";
  // The row holds heading, reading, pitch, roll and deviation. The skipped 45° row keeps its
  // heading and leaves the other five fields empty.
  EXPECT_NE(csv.find("\n90.000,88.000,0.500,-0.500,2.000,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n45.000,,,,,\n"), std::string::npos) << "the skipped heading";
  EXPECT_NE(csv.find("\nheading,correction\n0.000,"), std::string::npos);
  EXPECT_EQ(csv.find(';'), std::string::npos);
}

// Each '/', space and '.' becomes '_', so "A/B ..x" becomes "A_B___x". An empty model falls back
// to "module".
TEST(DeviationCard, BaseNameIsAFileNameWhateverTheModel) {
  EXPECT_EQ(DeviationCardBaseName("VNX660_665", "20261217165007"), "VNX660_665_Deviation_card_20261217165007");
  EXPECT_EQ(DeviationCardBaseName("A/B ..x", "1"), "A_B___x_Deviation_card_1");
  EXPECT_EQ(DeviationCardBaseName("", "1"), "module_Deviation_card_1");
}

}  // namespace
}  // namespace orvane::swing
