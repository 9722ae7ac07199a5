#pragma once
// The polling thread: while running it has, once per polling period, the pending command
// repeated or — with nothing pending in the 68 protocol — sends the angle query. It is paused and
// resumed only between two sends. Each running period has a generation number that tags
// the messages it builds, so the send path can drop a message built before a pause.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/device/DeviceState.h"
#include "core/protocol/ExchangeState.h"
#include "core/protocol/Nmea0183.h"
#include "core/runtime/Clock.h"
#include "core/runtime/UiThread.h"

namespace orvane {

class CPollingThread {
 public:
  CPollingThread(const ExchangeState& exchange, const DeviceState& device, CUiThread& ui,
                 CClock& clock);
  ~CPollingThread();
  CPollingThread(const CPollingThread&) = delete;
  CPollingThread& operator=(const CPollingThread&) = delete;

  /// Creates the thread, paused. UI thread.
  void Start();
  /// Lets it run from its next round on (a fresh round starts at once). UI thread.
  void Resume();
  /// Pauses it before its next send; messages it built earlier become stale. UI thread.
  void Suspend();
  bool IsSuspended() const { return suspended_; }
  /// Clears the run flag and waits for the thread to end, handling UI messages meanwhile
  /// (it may be blocked handing a message to the UI thread). UI thread.
  void Stop();

  /// The tag of messages built in the current running period (never 0).
  std::intptr_t Generation() const { return generation_; }
  /// One round: the pending command or the angle query. Runs on the polling thread; tests
  /// call it directly to step the thread deterministically.
  void PollOnce();

 private:
  void Run();

  const ExchangeState& exchange_;
  const DeviceState& device_;
  CUiThread& ui_;
  CClock& clock_;
  CNMEA0183 codec_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> suspended_{true};
  std::atomic<bool> finished_{false};
  std::atomic<std::intptr_t> generation_{1};
};

}  // namespace orvane
