#pragma once
// The state of the device control: the connection, the output mode and polling. Fields are
// used on the UI thread unless they are atomic; the comment says which other thread reads them.

#include <atomic>
#include <cstdint>

#include "core/serial/LineSettings.h"

namespace orvane {

struct DeviceState {
  LineSettings lineSettings;
  bool portOpen = false;

  int outputMode = 0;  // 0 answer output (the tool polls), 1 auto output
  std::uint16_t pendingValue = 0;  // staged by handlers, published with the next pending kind
  // Read by the polling thread.
  std::atomic<bool> pollingActive{false};
  std::atomic<int> pollPeriodMs{0};
};

}  // namespace orvane
