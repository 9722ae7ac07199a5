/*
 * Checks ChartHistory's drawn window. Before any push, every drawn roll is zero and the abscissa
 * counts 0, 1, 2 …. After any number of pushes, the window holds the last 100 samples oldest
 * first, padded with zeros at the front.
 */
#include <gtest/gtest.h>

#include "core/view/ChartHistory.h"

namespace orvane {
namespace {

TEST(ChartHistory, StartsFlatAtZero) {
  ChartHistory h;
  for (std::size_t k = 0; k < ChartHistory::kDrawn; ++k) {
    EXPECT_EQ(h.DrawnRoll(k), 0.0);
    EXPECT_EQ(h.Abscissa()[k], static_cast<double>(k));
  }
}

// The drawn window holds the last 100 pushes in push order, across the block copy.
TEST(ChartHistory, DrawnWindowIsTheLastHundredInOrder) {
  // The push counts sit around 100, 300 and 600, on both sides of each block copy. The expected
  // value at k is pushes − 99 + k, so a single push shows only at k = 99.
  for (int pushes : {1, 99, 100, 299, 300, 301, 599, 600, 601, 1000}) {
    ChartHistory h;
    for (int i = 1; i <= pushes; ++i) h.PushSample(i, -i, i * 0.5);
    for (std::size_t k = 0; k < ChartHistory::kDrawn; ++k) {
      const int expected = pushes - 99 + static_cast<int>(k);
      const double value = expected >= 1 ? expected : 0.0;
      ASSERT_EQ(h.DrawnRoll(k), value) << pushes << " pushes, k=" << k;
      ASSERT_EQ(h.DrawnPitch(k), -value) << pushes << " pushes, k=" << k;
      ASSERT_EQ(h.DrawnYaw(k), value * 0.5) << pushes << " pushes, k=" << k;
    }
    EXPECT_EQ(h.NewestRoll(), pushes);
  }
}

}  // namespace
}  // namespace orvane
