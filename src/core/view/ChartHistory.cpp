#include "core/view/ChartHistory.h"

#include <algorithm>

namespace orvane {

ChartHistory::ChartHistory() {
  for (std::size_t k = 0; k < kCapacity; ++k) abscissa_[k] = static_cast<double>(k);
}

void ChartHistory::PushSample(double roll, double pitch, double yaw, double atSeconds) {
  roll_[w_ + kWindow] = roll;
  pitch_[w_ + kWindow] = pitch;
  yaw_[w_ + kWindow] = yaw;
  time_[w_ + kWindow] = atSeconds;
  ++pushes_;
  if (++w_ == kWindow) {
    // Slide the newest 300 back to the start; the window stays contiguous.
    for (auto* a : {&roll_, &pitch_, &yaw_, &time_})
      std::copy(a->begin() + kWindow, a->end(), a->begin());
    w_ = 0;
  }
}

}  // namespace orvane
