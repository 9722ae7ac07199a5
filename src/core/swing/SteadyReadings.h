#pragma once
// Whether a turned module has come to rest, from the readings it sends: the last second of
// readings, and whether their yaw spreads less than a limit. Once it rests, their means are
// the reading of that heading.

#include <deque>
#include <optional>

namespace orvane::swing {

struct AttitudeSample {
  double seconds = 0;  // when it arrived, on any clock that only goes forward
  double roll = 0, pitch = 0, yaw = 0;
};

/// Means over the window; the yaw's on the circle (359.9 and 0.1 average to 0.0).
struct SteadyMean {
  double yaw = 0, pitch = 0, roll = 0;
  int count = 0;
};

enum class Steadiness { Collecting, Moving, Steady };

class CSteadyReadings {
 public:
  static constexpr double kWindowSeconds = 1.0;
  /// Degrees: the yaw's standard deviation over the window at rest (the production line's
  /// swing step holds its units to the same).
  static constexpr double kSpreadLimit = 0.5;
  /// A window of fewer readings says nothing about rest, however long it spans.
  static constexpr int kMinCount = 3;

  /// Forgets every reading: the module is being turned to a new heading.
  void Restart() { window_.clear(), first_.reset(); }
  void Add(const AttitudeSample& sample);

  /// Collecting until the readings since Restart span the window, then Moving or Steady.
  Steadiness State() const;
  /// The yaw's standard deviation over the window, in degrees; 0 without readings.
  double YawSpread() const;
  /// The means of the window, once Steady.
  std::optional<SteadyMean> Mean() const;

 private:
  double MeanYaw() const;

  std::deque<AttitudeSample> window_;
  std::optional<double> first_;  // when the first reading since Restart arrived
};

}  // namespace orvane::swing
