#pragma once
// The state of the device control: the connection, the output mode and polling. Fields are
// used on the UI thread unless they are atomic; the comment says which other thread reads them.

#include <atomic>
#include <cstdint>

#include "core/serial/LineSettings.h"

namespace orvane {

/// Who decides when the module sends: the tool polls (answer output) or the module streams by
/// itself (auto output). The values are also the entries of the output-mode list.
enum class OutputMode : std::uint8_t { Answer, Auto };

struct DeviceState {
  LineSettings lineSettings;
  bool portOpen = false;

  OutputMode outputMode = OutputMode::Answer;
  std::uint16_t pendingValue = 0;  // staged by handlers, published with the next pending kind
  // Read by the polling thread.
  std::atomic<bool> pollingActive{false};
  std::atomic<int> pollPeriodMs{0};
};

}  // namespace orvane
