#include "core/plan/TestStatistics.h"

#include <cmath>
#include <numbers>

namespace orvane::plan {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

double WrapTo360(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;  // -1e-17 wraps to 360.0 in double
}

}  // namespace

SeriesStatistics LinearStatistics(std::span<const double> values) {
  if (values.empty()) return {};
  double sum = 0;
  for (double v : values) sum += v;
  const double mean = sum / static_cast<double>(values.size());
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return {mean, std::sqrt(squares / static_cast<double>(values.size()))};
}

double AngleDifference(double from, double to) {
  double d = std::fmod(to - from, 360.0);
  if (d < -180.0) d += 360.0;
  if (d >= 180.0) d -= 360.0;
  return d;
}

SeriesStatistics CircularStatistics(std::span<const double> degrees) {
  if (degrees.empty()) return {};
  double sinSum = 0, cosSum = 0;
  for (double v : degrees) {
    sinSum += std::sin(v * kRadiansPerDegree);
    cosSum += std::cos(v * kRadiansPerDegree);
  }
  // Directions that cancel out have no mean: measure from the first one instead.
  const bool noDirection = std::hypot(sinSum, cosSum) < 1e-9 * static_cast<double>(degrees.size());
  const double centre =
      noDirection ? degrees.front() : std::atan2(sinSum, cosSum) / kRadiansPerDegree;
  // Mean and spread of the shortest turns from the centre: exact for clustered readings,
  // where the vector mean alone would round a little.
  double turnSum = 0;
  for (double v : degrees) turnSum += AngleDifference(centre, v);
  const double meanTurn = turnSum / static_cast<double>(degrees.size());
  double squares = 0;
  for (double v : degrees) {
    const double t = AngleDifference(centre, v) - meanTurn;
    squares += t * t;
  }
  return {WrapTo360(centre + meanTurn), std::sqrt(squares / static_cast<double>(degrees.size()))};
}

}  // namespace orvane::plan
