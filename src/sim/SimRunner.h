#pragma once
// Runs a simulated module on the master side of a pseudo-terminal, on its own thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "ControlLine.h"
#include "ControlPipe.h"
#include "PseudoTerminal.h"
#include "SimModule.h"

namespace orvane::sim {

class CSimRunner {
 public:
  /// Called on the runner thread: 'R' for bytes received, 'T' for bytes sent.
  using TrafficLog = std::function<void(char direction, std::string_view bytes)>;

  /// `hangUpAfter` > 0: the module hangs up (closes its side) after that many seconds.
  CSimRunner(CSimModule& module, CPseudoTerminal& terminal, double hangUpAfter = 0);
  ~CSimRunner();
  CSimRunner(const CSimRunner&) = delete;
  CSimRunner& operator=(const CSimRunner&) = delete;

  void SetTrafficLog(TrafficLog log) { log_ = std::move(log); }
  /// Called on the runner thread once a played recording has sent its last reading.
  void SetReplayEndedHandler(std::function<void(std::size_t readings)> handler) {
    replayEnded_ = std::move(handler);
  }
  /// Turns the module by the lines written into `pipe` (kept by the caller while the runner
  /// runs); `report` gets the outcome of each line, on the runner thread. A request the tool
  /// sends after a line was written is answered at the new attitude.
  void SetControl(CControlPipe* pipe, std::function<void(const ControlOutcome&)> report) {
    control_ = pipe;
    controlReport_ = std::move(report);
  }
  void Start();
  /// Ends the thread; the terminal stays as it is.
  void Stop();

  /// Sends `bytes` as they are, past the module (raw frames, garbage). Any thread.
  void Inject(std::string bytes);
  /// Hangs up now, as if the cable were pulled. Any thread; returns once done.
  void HangUp();
  bool HungUp() const { return hungUp_.load(); }
  /// Waits until the module has hung up; false when `seconds` passed first.
  bool WaitHungUp(double seconds);

  std::uint64_t BytesSent() const { return sent_.load(); }
  /// Bytes the tool's side had no room for (nobody reading).
  std::uint64_t BytesDropped() const { return dropped_.load(); }

 private:
  void Run();
  void Wake();
  void Send(const std::string& bytes);
  double Now() const;

  CSimModule& module_;
  CPseudoTerminal& terminal_;
  const double hangUpAfter_;
  void WatchOpens();
  void OnOpened();
  void TakeControlLines();

  TrafficLog log_;
  std::function<void(std::size_t)> replayEnded_;
  CControlPipe* control_ = nullptr;
  std::function<void(const ControlOutcome&)> controlReport_;
  int openWatch_ = -1;  // inotify: the tool opened the device (the module wakes from then)
  bool replayEndReported_ = false;
  std::thread thread_;
  int wakeFd_ = -1;
  std::chrono::steady_clock::time_point start_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string injected_;
  bool stop_ = false;
  bool hangUpRequested_ = false;
  std::atomic<bool> hungUp_{false};
  std::atomic<std::uint64_t> sent_{0}, dropped_{0};
};

}  // namespace orvane::sim
