#pragma once
// Mean and spread of a series of angle readings. Roll and pitch are plain numbers; yaw is a
// direction, so its mean and spread are taken on the circle: 359.9 and 0.1 average to 0.0,
// not 180.0, and lie 0.2 apart.

#include <span>

namespace orvane::plan {

struct SeriesStatistics {
  double mean = 0;
  double spread = 0;  // population standard deviation; 0 for one value
  bool operator==(const SeriesStatistics&) const = default;
};

/// Mean and spread of plain values. An empty series gives zeros.
SeriesStatistics LinearStatistics(std::span<const double> values);

/// Mean direction in [0, 360) and the spread of the values around it, in degrees, each value
/// taken at its shortest distance from the mean. An empty series gives zeros; values that
/// cancel out (0 and 180) have no mean direction and give the plain mean of the first and
/// the distances from it.
SeriesStatistics CircularStatistics(std::span<const double> degrees);

/// The signed shortest turn from `from` to `to`, in [-180, 180).
double AngleDifference(double from, double to);

}  // namespace orvane::plan
