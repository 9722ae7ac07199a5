/*
 * Rounds a pass count to tenths of a percent and formats it with its counts.
 */
#include "core/yield/YieldReport.h"

namespace orvane::yield {

std::optional<std::int64_t> PercentTenths(const Yield& yield) {
  if (yield.units <= 0) return std::nullopt;
  // Adding units before dividing by 2 × units rounds half up: 2 of 3 gives 4003 / 6 = 667, shown
  // as 66.7 %.
  return (yield.passed * 2000 + yield.units) / (2 * yield.units);
}

std::string YieldText(const Yield& yield) {
  const auto tenths = PercentTenths(yield);
  const std::string counts = " (" + std::to_string(yield.passed) + "/" + std::to_string(yield.units) + ")";
  if (!tenths) return "\u2014" + counts;
  return std::to_string(*tenths / 10) + "." + std::to_string(*tenths % 10) + " %" + counts;
}

}  // namespace orvane::yield
