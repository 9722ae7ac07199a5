/*
 * Tests for chart drawing: BreakAtWraps must copy every sample through and add a NaN point before
 * each angle wrap, and ChartHistory must record when each drawn sample arrived. The first test
 * builds x as the sample index, so each kept output x can be matched back to the input sample it
 * came from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/view/ChartHistory.h"
#include "core/view/ChartWrap.h"

namespace orvane {
namespace {

// Each case lists the input indices that a break must precede. For example, {359.0, 359.9, 0.1,
// 1.0} should come out as 359.0, 359.9, NaN, 0.1, 1.0.
TEST(ChartWrap, BreaksTheCurveAtEachWrapAndNowhereElse) {
  const struct {
    std::vector<double> y;
    std::vector<std::size_t> breaksBefore;  // indices of y a break precedes
  } cases[] = {
      {{359.0, 359.9, 0.1, 1.0}, {2}},
      {{1.0, 0.1, 359.9, 359.0}, {2}},
      {{-179.0, 179.0, -179.0}, {1, 2}},
      {{10, 100, 190, 280, 10}, {4}},  // 270° apart: a wrap, not a turn
      {{0, 90, 180, 270}, {}},        // a fast turn is drawn
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<double> x(c.y.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
    std::vector<double> outX, outY;
    BreakAtWraps(x.data(), c.y.data(), c.y.size(), outX, outY);
    // Each break adds exactly one point, so the output length is the input length plus the number
    // of expected breaks.
    ASSERT_EQ(outX.size(), c.y.size() + c.breaksBefore.size());
    ASSERT_EQ(outY.size(), outX.size());
    // next is the input sample the next real point must equal, and breaks counts the NaN points
    // met so far.
    std::size_t next = 0, breaks = 0;
    for (std::size_t j = 0; j < outY.size(); ++j) {
      if (std::isnan(outY[j])) {
        EXPECT_TRUE(std::isnan(outX[j]));
        // Checked before indexing breaksBefore, so a surplus break fails the test instead of
        // reading past the list.
        ASSERT_LT(breaks, c.breaksBefore.size());
        // A break must sit just before the input sample that comes next, which is index 2 in the
        // first case.
        EXPECT_EQ(c.breaksBefore[breaks++], next);
        continue;
      }
      EXPECT_EQ(outY[j], c.y[next]);
      EXPECT_EQ(outX[j], x[next]);
      ++next;
    }
    // Catches expected breaks that never appeared.
    EXPECT_EQ(breaks, c.breaksBefore.size());
  }
}

TEST(ChartHistory, KeepsWhenEachDrawnSampleArrived) {
  ChartHistory h;
  // Sample i is pushed at time i * 0.1, for 350 samples in all.
  for (int i = 1; i <= 350; ++i) h.PushSample(i, 0, 0, i * 0.1);
  // Drawn slot k should hold the sample pushed as number 251 + k, at time (251 + k) * 0.1.
  for (std::size_t k = 0; k < ChartHistory::kDrawn; ++k)
    ASSERT_DOUBLE_EQ(h.DrawnTime(k), (251 + static_cast<double>(k)) * 0.1) << k;
}

}  // namespace
}  // namespace orvane
