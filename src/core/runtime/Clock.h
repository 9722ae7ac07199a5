#pragma once
// Time for the whole program: a monotonic clock for timers and sleeps, and the local
// time of day for file names and CSV rows. Tests use CManualClock to move time by hand.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace orvane {

using Ms = std::chrono::milliseconds;

/// The first whole multiple of `period`, on the steady clock's own scale, after `t`. The
/// window's display timers tick on these multiples and the reader reads a busy line on
/// them, so that a paint pass and a chunk often share one wake-up of the UI thread.
inline std::chrono::steady_clock::time_point NextMultiple(std::chrono::steady_clock::time_point t,
                                                          std::chrono::nanoseconds period) {
  return std::chrono::steady_clock::time_point((t.time_since_epoch() / period + 1) * period);
}

/// Local wall-clock time broken down, with milliseconds.
struct LocalTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const LocalTime&) const = default;
};

class CClock {
 public:
  virtual ~CClock() = default;
  /// Monotonic time since an arbitrary origin.
  virtual Ms Now() const = 0;
  virtual LocalTime LocalNow() const = 0;
  /// Blocks the calling thread until Now() >= deadline or `cancelled()` turns true after a
  /// Wake(). Returns true when the deadline was reached, false when cancelled.
  /// Any thread may call it; `cancelled` is evaluated under the clock's lock.
  virtual bool SleepUntil(Ms deadline, const std::function<bool()>& cancelled) = 0;
  bool SleepFor(Ms duration, const std::function<bool()>& cancelled) {
    return SleepUntil(Now() + duration, cancelled);
  }
  /// Wakes every sleeper so it re-checks its `cancelled` predicate.
  virtual void Wake() = 0;
};

class CRealClock final : public CClock {
 public:
  Ms Now() const override;
  LocalTime LocalNow() const override;
  bool SleepUntil(Ms deadline, const std::function<bool()>& cancelled) override;
  void Wake() override;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
};

/// A clock for deterministic tests: Now() stands still until Advance/AdvanceTo.
/// The local time moves together with Now() from the time set with SetLocal.
class CManualClock final : public CClock {
 public:
  Ms Now() const override;
  LocalTime LocalNow() const override;
  bool SleepUntil(Ms deadline, const std::function<bool()>& cancelled) override;
  void Wake() override;

  void Advance(Ms step);
  void AdvanceTo(Ms time);
  void SetLocal(const LocalTime& at);

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  Ms now_{0};
  LocalTime localAtZero_{2021, 4, 16, 2, 24, 13, 0};
};

/// Adds `ms` milliseconds to a broken-down local time (calendar-aware).
LocalTime AddMilliseconds(const LocalTime& t, long long ms);

}  // namespace orvane
