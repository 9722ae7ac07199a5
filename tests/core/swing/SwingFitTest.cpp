// The compass-swing fit: the coefficients it recovers, which ones the headings determine,
// the wrap of each deviation, the spreads and the deviation card.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/swing/SwingFit.h"

namespace orvane::swing {
namespace {

using Coefficients = std::array<double, 5>;

double DeviationAt(const Coefficients& k, double heading) {
  const double phi = heading * std::numbers::pi / 180;
  return k[0] + k[1] * std::sin(phi) + k[2] * std::cos(phi) + k[3] * std::sin(2 * phi) +
         k[4] * std::cos(2 * phi);
}

/// What a module with deviation `k` reports at each heading, with reading noise of
/// standard deviation `noise` (seeded), as a yaw in [0, 360).
std::vector<SwingReading> Swing(const std::vector<double>& headings, const Coefficients& k,
                                double noise = 0, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::normal_distribution<double> error(0, noise > 0 ? noise : 1);
  std::vector<SwingReading> readings;
  for (double h : headings) {
    double yaw = h - DeviationAt(k, h) + (noise > 0 ? error(random) : 0);
    yaw = std::fmod(yaw + 360, 360);
    readings.push_back({h, yaw});
  }
  return readings;
}

std::vector<double> EvenlySpaced(int count) {
  std::vector<double> headings;
  for (int i = 0; i < count; ++i) headings.push_back(360.0 * i / count);
  return headings;
}

/// "ABCE": the names of the coefficients the fit gives.
std::string Determined(const SwingFit& fit) {
  std::string names;
  for (std::size_t i = 0; i < fit.coefficients.size(); ++i)
    if (fit.coefficients[i]) names += kCoefficientNames[i];
  return names;
}

const Coefficients kDeviation = {0.8, 2.1, -1.3, 0.45, -0.6};

TEST(SwingFit, RecoversTheCoefficientsFromNoisyReadings) {
  const struct {
    int headings;
    unsigned seed;
  } cases[] = {{8, 1}, {8, 7}, {24, 1}, {24, 3}};
  for (const auto& c : cases) {
    const double noise = 0.02;
    const auto readings = Swing(EvenlySpaced(c.headings), kDeviation, noise, c.seed);
    const SwingFit fit = FitSwing(readings);
    SCOPED_TRACE(std::to_string(c.headings) + " headings, seed " + std::to_string(c.seed));
    ASSERT_EQ(Determined(fit), "ABCDE");
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_NEAR(*fit.coefficients[i], kDeviation[i], 0.05) << kCoefficientNames[i];

    // The spreads are those of the points, before the fit and after it apart.
    ASSERT_EQ(fit.points.size(), readings.size());
    double maxDeviation = 0, squares = 0, maxResidual = 0;
    for (const SwingPoint& p : fit.points) {
      maxDeviation = std::max(maxDeviation, std::fabs(p.deviation));
      squares += p.deviation * p.deviation;
      maxResidual = std::max(maxResidual, std::fabs(p.residual));
    }
    EXPECT_DOUBLE_EQ(fit.deviation->maxAbs, maxDeviation);
    EXPECT_NEAR(fit.deviation->rms, std::sqrt(squares / c.headings), 1e-12);
    EXPECT_DOUBLE_EQ(fit.residual->maxAbs, maxResidual);
    EXPECT_GT(fit.deviation->maxAbs, 2.0);    // what the module gets wrong …
    EXPECT_LT(fit.residual->rms, 2 * noise);  // … and what the curve leaves: the noise
    EXPECT_LT(fit.residual->rms, fit.residual->maxAbs + 1e-12);
  }
}

TEST(SwingFit, DeterminesWhatTheHeadingsTellApartAndNothingElse) {
  // The rank of the system decides, not the number of headings: 0/180 fix C alone (A and E
  // move together there), three headings 120° apart only A, the four cardinal ones all but
  // D, four others 90° apart neither D nor E (sin 2φ and cos 2φ keep one ratio there).
  const struct {
    std::vector<double> headings;
    const char* determined;
  } cases[] = {
      {{}, ""},
      {{90}, ""},
      {{0, 180}, "C"},
      {{0, 120, 240}, "A"},
      {{0, 90, 180, 270}, "ABCE"},
      {{0, 0, 90, 90, 180, 180, 270, 270}, "ABCE"},
      {{30, 120, 210, 300}, "ABC"},
      {{0, 45, 90, 180, 270}, "ABCDE"},
      {EvenlySpaced(8), "ABCDE"},
  };
  for (const auto& c : cases) {
    const SwingFit fit = FitSwing(Swing(c.headings, kDeviation));
    SCOPED_TRACE(::testing::PrintToString(c.headings));
    EXPECT_EQ(Determined(fit), c.determined);
    for (std::size_t i = 0; i < 5; ++i) {
      if (fit.coefficients[i]) {
        EXPECT_NEAR(*fit.coefficients[i], kDeviation[i], 1e-9) << kCoefficientNames[i];
      }
    }
    EXPECT_EQ(fit.points.size(), c.headings.size());
    EXPECT_EQ(fit.deviation.has_value(), !c.headings.empty());
    EXPECT_EQ(fit.card.size(), 24u);
  }
}

TEST(SwingFit, TheCardGivesTheCorrectionWhereTheCurveIsKnown) {
  const SwingFit full = FitSwing(Swing(EvenlySpaced(8), kDeviation));
  ASSERT_EQ(full.card.size(), 24u);
  for (std::size_t i = 0; i < full.card.size(); ++i) {
    EXPECT_DOUBLE_EQ(full.card[i].heading, 15.0 * static_cast<double>(i));
    ASSERT_TRUE(full.card[i].correction) << full.card[i].heading;
    EXPECT_NEAR(*full.card[i].correction, DeviationAt(kDeviation, full.card[i].heading), 1e-9);
  }
  // On the cardinal headings D is unknown, so is the curve between them: the card says so
  // rather than guess D = 0.
  const SwingFit cardinal = FitSwing(Swing({0, 90, 180, 270}, kDeviation));
  for (const CardLine& line : cardinal.card) {
    const bool onACardinal = std::fmod(line.heading, 90) == 0;
    EXPECT_EQ(line.correction.has_value(), onACardinal) << line.heading;
    if (line.correction) {
      EXPECT_NEAR(*line.correction, DeviationAt(kDeviation, line.heading), 1e-9);
    }
  }
}

TEST(SwingFit, DeviationIsReferenceMinusMeasuredWrapped) {
  const struct {
    double reference, measured, deviation;
  } cases[] = {
      {0, 359.9, 0.1},   // the module reads a little low of north
      {359.9, 0, -0.1},  // … and a little high
      {90, 92.5, -2.5},    {270, 268, 2},
      {0, 180, -180},  // half a turn: the lower end of [−180, 180)
      {10, -350, 0},   // a reading outside 0 … 360 is the same direction
      {720.5, 0.25, 0.25},
  };
  for (const auto& c : cases) {
    const SwingReading reading{c.reference, c.measured};
    const SwingFit fit = FitSwing({&reading, 1});
    ASSERT_EQ(fit.points.size(), 1u);
    EXPECT_NEAR(fit.points[0].deviation, c.deviation, 1e-9) << c.reference << " " << c.measured;
    EXPECT_NEAR(fit.points[0].residual, 0, 1e-9) << "one point is fitted exactly";
    EXPECT_NEAR(fit.deviation->maxAbs, std::fabs(c.deviation), 1e-9);
  }
}

TEST(SwingFit, ARepeatedHeadingCountsTwice) {
  // Eight headings and 45° once more, read differently: the fit is the least-squares one of
  // all nine readings, so the residuals are orthogonal to every term of the curve …
  auto readings = Swing(EvenlySpaced(8), kDeviation, 0.3, 5);
  readings.push_back({45, readings[1].measured + 0.8});
  const SwingFit fit = FitSwing(readings);
  ASSERT_EQ(Determined(fit), "ABCDE");
  ASSERT_EQ(fit.points.size(), 9u);
  for (int term = 0; term < 5; ++term) {
    double sum = 0;
    for (const SwingPoint& p : fit.points) {
      const double phi = p.reference * std::numbers::pi / 180;
      const double x[] = {1, std::sin(phi), std::cos(phi), std::sin(2 * phi), std::cos(2 * phi)};
      sum += x[term] * p.residual;
    }
    EXPECT_NEAR(sum, 0, 1e-9) << kCoefficientNames[term];
  }
  // … and the two readings at 45° share one fitted value, so their residuals differ by
  // exactly what their deviations differ by, and pull the curve to between them.
  EXPECT_NEAR(fit.points[1].residual - fit.points[8].residual,
              fit.points[1].deviation - fit.points[8].deviation, 1e-9);
  EXPECT_LT(fit.points[1].residual * fit.points[8].residual, 0);
}

TEST(SwingFit, LeavesOutReadingsThatAreNotNumbers) {
  auto readings = Swing(EvenlySpaced(8), kDeviation);
  readings.push_back({NAN, 10});
  readings.push_back({20, INFINITY});
  const SwingFit fit = FitSwing(readings);
  EXPECT_EQ(fit.leftOut, 2u);
  EXPECT_EQ(fit.points.size(), 8u);
  EXPECT_EQ(Determined(fit), "ABCDE");
  EXPECT_NEAR(*fit.coefficients[1], kDeviation[1], 1e-9);
}

}  // namespace
}  // namespace orvane::swing
