#pragma once
// The reader's wait set: two manual-reset events (shutdown, write) and the port, waited on
// together. WakeEventPosix.cpp implements it with eventfds and one poll().

#include <memory>

namespace orvane::serialdev {

/// A manual-reset event: stays signalled until Reset. Signal and IsSignalled from any
/// thread.
class CWakeEvent {
 public:
  /// Null when the system has no event left to give.
  static std::unique_ptr<CWakeEvent> Create();
  ~CWakeEvent();
  CWakeEvent(const CWakeEvent&) = delete;
  CWakeEvent& operator=(const CWakeEvent&) = delete;

  void Signal();
  void Reset();
  bool IsSignalled() const;
  int Handle() const { return handle_; }

 private:
  explicit CWakeEvent(int handle) : handle_(handle) {}
  int handle_;
};

struct WaitOutcome {
  enum class Kind { Shutdown, Write, Port, TimeUp, Failed };
  Kind kind = Kind::Failed;
  int error = 0;          // with Failed: the system error code
  bool readable = false;  // with Port: input is waiting
  bool hungUp = false;    // with Port: the device reported hang-up or an error
};

/// Sleeps until one of shutdown, write or the port (when `portHandle` is >= 0) is ready;
/// the first in that order wins. Without time limit when `timeoutMs` is negative, else
/// TimeUp after that long. Interrupted waits are resumed.
[[nodiscard]] WaitOutcome WaitForEvents(const CWakeEvent& shutdown, const CWakeEvent& write,
                                        int portHandle, int timeoutMs = -1);

/// Sleeps until shutdown is signalled (true) or `timeoutMs` passed (false).
bool WaitForShutdown(const CWakeEvent& shutdown, int timeoutMs);

/// Sleeps until the port can take output (true), or shutdown or the time limit (false).
[[nodiscard]] bool WaitForOutputRoom(const CWakeEvent& shutdown, int portHandle, int timeoutMs);

}  // namespace orvane::serialdev
