/*
 * Picks an axis range and a 1-2-5 tick step for about five ticks.
 */
#include "core/view/AxisRange.h"

#include <cmath>

namespace orvane {

namespace {

constexpr int kTicksWanted = 5;

// 1, 2 or 5 times a power of ten, at least `raw`.
double NiceStep(double raw) {
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / power;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  return nice * power;
}

}  // namespace

AxisRange AutoRange(double lo, double hi, bool vertical) {
  if (hi - lo < 1e-9) {
    lo -= 1;
    hi += 1;
  } else if (vertical) {
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
  }
  const double tick = NiceStep((hi - lo) / kTicksWanted);
  if (!vertical) return {lo, hi, tick};
  // Vertical data from 0 to 10 is padded to −0.5…10.5; 11/5 = 2.2 gives a tick of 5, which rounds
  // out to {−5, 15, 5}.
  return {std::floor(lo / tick) * tick, std::ceil(hi / tick) * tick, tick};
}

}  // namespace orvane
