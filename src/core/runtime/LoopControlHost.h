#pragma once
// What the control hosts share: window timers on the event loop of the UI thread, keyed by
// the host so each window has its own ids; every timer still running stops with the host.

#include <set>

#include "core/runtime/ControlHost.h"
#include "core/runtime/EventLoop.h"

namespace orvane {

class CLoopControlHost : public CControlHost {
 public:
  /// The timers run on `loop`, whose thread is the UI thread of every call.
  explicit CLoopControlHost(CEventLoop& loop) : loop_(loop) {}
  ~CLoopControlHost() override;
  CLoopControlHost(const CLoopControlHost&) = delete;
  CLoopControlHost& operator=(const CLoopControlHost&) = delete;

  void StartTimer(int timerId, int periodMs) final;
  void StartPacedTimer(int timerId, int periodMs) final;
  void StopTimer(int timerId) final;
  bool IsTimerRunning(int timerId) const final;
  bool IsUiThread() const final { return loop_.IsLoopThread(); }

 private:
  CEventLoop& loop_;
  std::set<int> timers_;
};

}  // namespace orvane
