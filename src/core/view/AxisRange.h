#pragma once
// The range and tick spacing of a chart axis that follows its data.

namespace orvane {

/// The range and tick spacing an automatic axis takes for data spanning lo … hi.
struct AxisRange {
  double min = 0, max = 0, tick = 1;
  bool operator==(const AxisRange&) const = default;
};

/// Data beyond ±this never widens an automatic axis further: the range arithmetic stays
/// finite and the axis keeps a handful of ticks whatever a sentence carried.
inline constexpr double kAxisRangeLimit = 1e9;

/// Horizontal axes take the data range exactly; vertical axes add a small margin (a flat
/// line gets ±1) and round outward to whole ticks, so a scrolling curve rarely moves them.
/// lo ≤ hi, both finite and within ±kAxisRangeLimit (callers clamp data to that).
AxisRange AutoRange(double lo, double hi, bool vertical);

}  // namespace orvane
