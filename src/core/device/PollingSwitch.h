#pragma once
// Polling on and off: the polling thread let run at a period, or paused, with the window told
// (PollingChanged). A new rate starts a fresh round at once, so a thread asleep for an
// hour-long period hears of it.

#include "core/device/DeviceEvents.h"
#include "core/device/DeviceState.h"
#include "core/device/PollingThread.h"
#include "core/device/SendPath.h"

namespace orvane {

class CPollingSwitch {
 public:
  /// UI thread only.
  CPollingSwitch(DeviceState& device, CPollingThread& poller, CSendPath& sendPath,
                 CDeviceEvents& events)
      : device_(device), poller_(poller), sendPath_(sendPath), events_(events) {}

  /// Lets the polling thread run every `periodMs`, or pauses it.
  void Set(bool run, int periodMs);

 private:
  DeviceState& device_;
  CPollingThread& poller_;
  CSendPath& sendPath_;
  CDeviceEvents& events_;
};

}  // namespace orvane
