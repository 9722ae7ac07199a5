/*
 * Keeps a sliding window of about one second of attitude samples and judges from it whether the
 * module has settled. Add trims the window as samples come in. State needs the window to span a
 * full second with at least kMinCount samples, and then compares the circular spread of yaw to a
 * limit. Mean reads the window only when it is Steady.
 */
#include "SteadyReadings.h"

#include <cmath>
#include <numbers>

#include "Angles.h"

namespace orvane::swing {

namespace {

constexpr double kRadians = std::numbers::pi / 180;

}  // namespace

void CSteadyReadings::Add(const AttitudeSample& sample) {
  // A sample with a non-finite angle is dropped and does not set first_.
  if (!std::isfinite(sample.yaw) || !std::isfinite(sample.pitch) || !std::isfinite(sample.roll))
    return;
  if (!first_) first_ = sample.seconds;
  window_.push_back(sample);
  while (window_.front().seconds < sample.seconds - kWindowSeconds) window_.pop_front();
}

Steadiness CSteadyReadings::State() const {
  // Samples arriving at 0, 0.5 and 1.0 s span exactly one second with three readings, so they are
  // judged.
  if (!first_ || window_.back().seconds - *first_ < kWindowSeconds ||
      static_cast<int>(window_.size()) < kMinCount)
    return Steadiness::Collecting;
  return YawSpread() <= kSpreadLimit ? Steadiness::Steady : Steadiness::Moving;
}

double CSteadyReadings::MeanYaw() const {
  double s = 0, c = 0;
  for (const AttitudeSample& a : window_) s += std::sin(a.yaw * kRadians), c += std::cos(a.yaw * kRadians);
  // Averaging the sines and cosines means 359.9 and 0.1 average to about 0, not 180. The atan2
  // result, in (−180, 180], is then moved into [0, 360).
  const double mean = std::atan2(s, c) / kRadians;
  return mean < 0 ? std::fmod(mean + 360, 360) : mean;
}

double CSteadyReadings::YawSpread() const {
  if (window_.empty()) return 0;
  const double mean = MeanYaw();
  double squares = 0;
  for (const AttitudeSample& a : window_) {
    const double d = WrappedDegrees(a.yaw - mean);
    squares += d * d;
  }
  return std::sqrt(squares / static_cast<double>(window_.size()));
}

std::optional<SteadyMean> CSteadyReadings::Mean() const {
  if (State() != Steadiness::Steady) return std::nullopt;
  SteadyMean m;
  m.yaw = MeanYaw();
  for (const AttitudeSample& a : window_) m.pitch += a.pitch, m.roll += a.roll;
  m.count = static_cast<int>(window_.size());
  m.pitch /= m.count;
  m.roll /= m.count;
  return m;
}

}  // namespace orvane::swing
