// One measurement's statistics: mean, the sample's standard deviation, Cpk from the limits
// present (two-sided, one-sided, none), no spread, one value; the histogram spans values and
// limits; marginal passes are those within a tenth of the tolerance band of a limit.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "core/yield/MeasurementStats.h"

namespace orvane::yield {
namespace {

// Tolerance for expected values written to four decimals, such as 1.5811 and the Cpk quotients
// built on 4.7434.
constexpr double kNear = 1e-4;

TEST(MeasurementStatsTest, MeanSpreadAndCpkFromTheLimitsPresent) {
  const std::vector<double> oneToFive = {1, 2, 3, 4, 5};  // mean 3, σ = √2.5 = 1.5811, 3σ = 4.7434
  // Cpk is the mean's distance to the nearer present limit divided by 3σ. With limits 0 and 10
  // that is min(3 − 0, 10 − 3) = 3, and 3 / 4.7434 ≈ 0.632. A mean past its only limit gives a
  // negative distance, here 2 − 3 = −1.
  const struct {
    const char* what;
    std::vector<double> values;
    std::optional<double> low, high;
    std::optional<double> mean, stdDev, cpk;
  } cases[] = {
      {"two limits: the nearer one", oneToFive, 0, 10, 3, 1.5811, 3 / 4.7434},
      {"a high limit only", oneToFive, std::nullopt, 10, 3, 1.5811, 7 / 4.7434},
      {"a low limit only", oneToFive, -3, std::nullopt, 3, 1.5811, 6 / 4.7434},
      {"the mean beyond a limit: negative", oneToFive, std::nullopt, 2, 3, 1.5811, -1 / 4.7434},
      {"no limit: no Cpk", oneToFive, std::nullopt, std::nullopt, 3, 1.5811, std::nullopt},
      {"no spread: no Cpk", {2, 2, 2}, 0, 10, 2, 0, std::nullopt},
      {"no spread of a value sums do not keep", {0.1, 0.1, 0.1}, 0, 1, 0.1, 0, std::nullopt},
      {"one value: no spread known", {4}, 0, 10, 4, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The sample standard deviation divides by n − 1. For 1 … 5 the squared deviations sum to 10,
    // and 10 / 4 = 2.5. A single value therefore has no spread and no Cpk.
    const ValueStats s = StatsOf(c.values, c.low, c.high);
    EXPECT_EQ(s.count, static_cast<std::int64_t>(c.values.size()));
    ASSERT_EQ(s.mean.has_value(), c.mean.has_value());
    // Every case has a mean, so this dereference is valid once the presence check above has
    // passed.
    EXPECT_NEAR(*s.mean, *c.mean, kNear);
    ASSERT_EQ(s.stdDev.has_value(), c.stdDev.has_value());
    if (c.stdDev) {
      EXPECT_NEAR(*s.stdDev, *c.stdDev, kNear);
    }
    // An optional compares equal to 0.0 only when it holds zero, so the no-spread cases also
    // demand an exact zero. A tiny non-zero residue, which kNear alone would let through, fails
    // here.
    if (c.stdDev == 0.0) {
      EXPECT_EQ(*s.stdDev, 0.0) << "exactly";
    }
    ASSERT_EQ(s.cpk.has_value(), c.cpk.has_value());
    if (c.cpk) {
      EXPECT_NEAR(*s.cpk, *c.cpk, kNear);
    }
  }
  // An empty input still yields a count of zero and no mean.
  EXPECT_EQ(StatsOf({}, 0, 1).count, 0);
  EXPECT_FALSE(StatsOf({}, 0, 1).mean);
}

TEST(MeasurementStatsTest, TheHistogramHoldsEveryValueAndShowsTheLimits) {
  std::vector<double> values(1000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 4 + static_cast<double>(i) / 1000;  // 4 … 4.999
  const struct {
    const char* what;
    std::vector<double> values;
    std::optional<double> low, high;
    std::size_t bins;
  } cases[] = {
      {"limits outside the values", values, 3, 6, 20},
      {"limits inside the values", values, 4.2, 4.8, 20},
      {"one limit", {1, 2, 3}, std::nullopt, 10, 5},
      {"one value, no limit", {7}, std::nullopt, std::nullopt, 5},
      {"one value on its limit", {0}, 0, std::nullopt, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Histogram h = StatsOf(c.values, c.low, c.high).histogram;
    EXPECT_EQ(h.counts.size(), c.bins);
    EXPECT_EQ(std::accumulate(h.counts.begin(), h.counts.end(), std::int64_t{0}),
              static_cast<std::int64_t>(c.values.size()));
    // Each case lists its values in ascending order, so front and back are the smallest and
    // largest. The range must lie strictly outside them and outside every present limit, even for
    // a lone value sitting on its limit.
    EXPECT_LT(h.from, c.values.front());
    EXPECT_GT(h.to, c.values.back());
    for (const auto& limit : {c.low, c.high})
      if (limit) {
        EXPECT_LT(h.from, *limit);
        EXPECT_GT(h.to, *limit);
      }
  }
}

// With limits −1 and 1 the band is 2 and a tenth is 0.2, so −0.999, which is 0.001 inside the low
// limit, is marginal while 0.5 is not. Equal limits leave a band of zero and no marginal value.
TEST(MeasurementStatsTest, AMarginalPassIsWithinATenthOfTheBandFromALimit) {
  const struct {
    double value;
    std::optional<double> low, high;
    bool marginal;
  } cases[] = {
      // Band 0 … 8: a tenth is 0.8.
      {0.75, 0, 8, true},       {0.8, 0, 8, true},  {0.85, 0, 8, false}, {4, 0, 8, false},
      {7.25, 0, 8, true},       {7.1, 0, 8, false}, {8.5, 0, 8, true},   // beyond a limit, yet passed
      {-0.999, -1, 1, true},    {0.5, -1, 1, false},
      // Without two limits there is no band to take a tenth of.
      {0.01, 0, std::nullopt, false}, {0.99, std::nullopt, 1, false}, {0, std::nullopt, std::nullopt, false},
      {1, 1, 1, false},
  };
  // value_or(NAN) prints an absent limit as nan in the failure message.
  for (const auto& c : cases)
    EXPECT_EQ(IsMarginal(c.value, c.low, c.high), c.marginal)
        << c.value << " in " << c.low.value_or(NAN) << " … " << c.high.value_or(NAN);
}

}  // namespace
}  // namespace orvane::yield
