/*
 * Copies a curve, putting a NaN point wherever the heading wraps so the plot breaks there.
 */
#include "core/view/ChartWrap.h"

#include <cmath>
#include <limits>

namespace orvane {

void BreakAtWraps(const double* x, const double* y, std::size_t count, std::vector<double>& outX,
                  std::vector<double>& outY) {
  constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();
  outX.clear();
  outY.clear();
  for (std::size_t i = 0; i < count; ++i) {
    // Going from 359 to 1 is a jump of 358, so a break goes in between.
    if (i > 0 && std::fabs(y[i] - y[i - 1]) > kWrapJumpDegrees) {
      outX.push_back(kBreak);
      outY.push_back(kBreak);
    }
    outX.push_back(x[i]);
    outY.push_back(y[i]);
  }
}

}  // namespace orvane
