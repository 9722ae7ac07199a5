#pragma once
// A heading that wraps (359.9° to 0.1°) is not a sweep through every heading: its curve is
// broken there instead of drawn across the plot.

#include <cstddef>
#include <vector>

namespace orvane {

/// A jump larger than this between two samples is a wrap.
inline constexpr double kWrapJumpDegrees = 180;

/// `x` and `y` (`count` points) with a break — a point whose x and y are not numbers — put
/// between each two samples that differ by more than kWrapJumpDegrees. `outX` and `outY` are
/// replaced; their capacity is reused.
void BreakAtWraps(const double* x, const double* y, std::size_t count, std::vector<double>& outX,
                  std::vector<double>& outY);

}  // namespace orvane
