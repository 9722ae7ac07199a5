#pragma once
// The chart's sample history: the newest 300 readings of each quantity kept contiguous in
// a 600-entry sliding window, so the chart can draw its last 100 without copying.

#include <array>
#include <cstddef>

namespace orvane {

class ChartHistory {
 public:
  static constexpr std::size_t kCapacity = 600;
  static constexpr std::size_t kWindow = 300;  // newest samples kept contiguous
  static constexpr std::size_t kDrawn = 100;   // samples the chart draws

  ChartHistory();

  /// Appends one reading, which arrived `atSeconds` on the caller's clock. Constant time and
  /// allocation-free except for one block copy every 300th call. UI thread only.
  void PushSample(double roll, double pitch, double yaw, double atSeconds = 0);

  /// Sample k (0 … kDrawn-1) of the drawn window, oldest first; k = kDrawn-1 is the newest.
  double DrawnRoll(std::size_t k) const { return roll_[w_ + 200 + k]; }
  double DrawnPitch(std::size_t k) const { return pitch_[w_ + 200 + k]; }
  double DrawnYaw(std::size_t k) const { return yaw_[w_ + 200 + k]; }
  const double* DrawnRollData() const { return &roll_[w_ + 200]; }
  const double* DrawnPitchData() const { return &pitch_[w_ + 200]; }
  const double* DrawnYawData() const { return &yaw_[w_ + 200]; }
  /// When drawn sample k arrived (0 for the flat start before any reading).
  double DrawnTime(std::size_t k) const { return time_[w_ + 200 + k]; }
  /// Abscissae 0.0 … 99.0 for the drawn samples.
  const double* Abscissa() const { return abscissa_.data(); }

  /// Readings appended so far: what changed since a refresh shows in this number.
  std::size_t PushCount() const { return pushes_; }

  double NewestRoll() const { return roll_[w_ + 299]; }
  double NewestPitch() const { return pitch_[w_ + 299]; }
  double NewestYaw() const { return yaw_[w_ + 299]; }

 private:
  std::array<double, kCapacity> abscissa_{};
  std::array<double, kCapacity> roll_{};
  std::array<double, kCapacity> pitch_{};
  std::array<double, kCapacity> yaw_{};
  std::array<double, kCapacity> time_{};
  std::size_t w_ = 0;  // shared write offset, 0 … 299
  std::size_t pushes_ = 0;
};

/// Which chart items are shown; read by the toolbar's tooltips.
struct ChartVisibility {
  bool roll = true, pitch = true, yaw = true;
  bool ordinateAxis = true, abscissaAxis = true;
  bool paused = false;  // the picture holds still; the history fills on
};

}  // namespace orvane
