/*
 * Set stores the period, then resumes or suspends the thread only on a real change, so
 * PollingChanged fires once per switch.
 */
#include "core/device/PollingSwitch.h"

namespace orvane {

void CPollingSwitch::Set(bool run, int periodMs) {
  // exchange returns the old period: 100 followed by 100 gives false, so no restart.
  const bool newPeriod = device_.pollPeriodMs.exchange(periodMs) != periodMs;
  if (run) {
    const bool resumed = poller_.IsSuspended();
    if (resumed || newPeriod) poller_.Resume();
    device_.pollingActive = true;
    if (resumed) events_.PollingChanged(true);
  } else {
    const bool paused = !poller_.IsSuspended();
    if (paused) poller_.Suspend();
    device_.pollingActive = false;
    if (paused) events_.PollingChanged(false);
    sendPath_.SendQueued();  // nothing waits for a reply any more
  }
}

}  // namespace orvane
