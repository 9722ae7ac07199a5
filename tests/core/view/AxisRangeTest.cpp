// The chart's automatic axis range.

#include "core/view/AxisRange.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::test {
namespace {

// The horizontal range is the data exactly. The vertical one adds at least 5 % of the span on each
// side (184.9 × 0.05 ≈ 9.2) and ends on whole ticks.
TEST(AxisRangeTest, HorizontalIsExactAndVerticalGetsAMarginOnWholeTicks) {
  EXPECT_EQ(AutoRange(0, 99, false), (AxisRange{0, 99, 20}));
  EXPECT_EQ(AutoRange(0, 0, true), (AxisRange{-1, 1, 0.5}));  // a flat line gets ±1
  const AxisRange r = AutoRange(-3.2, 181.7, true);
  EXPECT_LE(r.min, -3.2 - 9);  // at least a 5 % margin
  EXPECT_GE(r.max, 181.7 + 9);
  EXPECT_EQ(r.tick, 50.0);
  EXPECT_EQ(std::fmod(r.min, r.tick), 0.0);
}

// Even for the widest allowed data, the span must stay finite and give at most ten tick intervals.
TEST(AxisRangeTest, TheWidestDataStillGivesAFiniteRangeWithAFewTicks) {
  const AxisRange r = AutoRange(-kAxisRangeLimit, kAxisRangeLimit, true);
  ASSERT_TRUE(std::isfinite(r.min) && std::isfinite(r.max) && std::isfinite(r.tick));
  EXPECT_LE((r.max - r.min) / r.tick, 10);
}

}  // namespace
}  // namespace orvane::test
