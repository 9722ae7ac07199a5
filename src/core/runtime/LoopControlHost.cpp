/*
 * Forwards window timers to the event loop under keys of this host, and remembers the ids started
 * so the destructor can stop them; the tick lambdas capture this, so none may outlive the host.
 */
#include "core/runtime/LoopControlHost.h"

namespace orvane {

CLoopControlHost::~CLoopControlHost() {
  for (int id : timers_) loop_.StopTimer({this, id});
}

void CLoopControlHost::StartTimer(int timerId, int periodMs) {
  timers_.insert(timerId);
  loop_.StartTimer({this, timerId}, Ms(periodMs), [this, timerId] { FireTimer(timerId); });
}

void CLoopControlHost::StartPacedTimer(int timerId, int periodMs) {
  timers_.insert(timerId);
  loop_.StartPacedTimer({this, timerId}, Ms(periodMs), [this, timerId] { FireTimer(timerId); });
}

void CLoopControlHost::StopTimer(int timerId) {
  timers_.erase(timerId);
  loop_.StopTimer({this, timerId});
}

bool CLoopControlHost::IsTimerRunning(int timerId) const {
  return loop_.IsTimerRunning({this, timerId});
}

}  // namespace orvane
