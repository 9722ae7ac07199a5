#pragma once
// Control ids of the chart page (template 101).

namespace orvane::chartpage {

inline constexpr int kChartControl = 1035;

}  // namespace orvane::chartpage
