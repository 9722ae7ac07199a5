#pragma once
// Headings are directions: differences and means are taken on the circle.

#include <cmath>

namespace orvane::swing {

/// An angle difference brought to [−180, 180): 359.9 is −0.1.
inline double WrappedDegrees(double degrees) {
  const double turned = std::fmod(degrees + 180, 360);
  return (turned < 0 ? turned + 360 : turned) - 180;
}

}  // namespace orvane::swing
