/*
 * Implements the two clocks. CRealClock takes monotonic time from steady_clock and local time from
 * system_clock, and sleeps on a condition variable with a timeout. CManualClock keeps time in
 * now_, which moves only through Advance or AdvanceTo, and gives local time as localAtZero_ plus
 * now_. Both check the cancelled predicate under their mutex before each wait, so Wake can cancel
 * a sleep. AddMilliseconds does the calendar arithmetic in UTC.
 */
#include "core/runtime/Clock.h"

#include <ctime>

namespace orvane {

namespace {

LocalTime FromTimeT(std::time_t seconds, int millisecond) {
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
          millisecond};
}

}  // namespace

Ms CRealClock::Now() const {
  return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now().time_since_epoch());
}

LocalTime CRealClock::LocalNow() const {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<Ms>(now.time_since_epoch()).count();
  // For example, ms = 5123 gives 5 seconds and millisecond 123.
  return FromTimeT(static_cast<std::time_t>(ms / 1000), static_cast<int>(ms % 1000));
}

bool CRealClock::SleepUntil(Ms deadline, const std::function<bool()>& cancelled) {
  std::unique_lock lock(mutex_);
  while (true) {
    // Cancellation is checked first, so a cancelled sleeper returns false even past its deadline.
    if (cancelled && cancelled()) return false;
    const Ms now = Now();
    if (now >= deadline) return true;
    // The loop re-checks after every wake-up, early or spurious, and waits only for the time still
    // left.
    cv_.wait_for(lock, deadline - now);
  }
}

void CRealClock::Wake() {
  // Taking the lock orders the wake after a sleeper's predicate check: no lost wake-up.
  { std::lock_guard lock(mutex_); }
  cv_.notify_all();
}

Ms CManualClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

LocalTime CManualClock::LocalNow() const {
  std::lock_guard lock(mutex_);
  return AddMilliseconds(localAtZero_, now_.count());
}

bool CManualClock::SleepUntil(Ms deadline, const std::function<bool()>& cancelled) {
  std::unique_lock lock(mutex_);
  while (true) {
    if (cancelled && cancelled()) return false;
    if (now_ >= deadline) return true;
    // This waits without a timeout: only Advance, AdvanceTo or Wake can end the sleep.
    cv_.wait(lock);
  }
}

void CManualClock::Wake() {
  { std::lock_guard lock(mutex_); }
  cv_.notify_all();
}

void CManualClock::Advance(Ms step) {
  {
    std::lock_guard lock(mutex_);
    now_ += step;
  }
  cv_.notify_all();
}

void CManualClock::AdvanceTo(Ms time) {
  {
    std::lock_guard lock(mutex_);
    // AdvanceTo never moves time backwards.
    if (time > now_) now_ = time;
  }
  cv_.notify_all();
}

void CManualClock::SetLocal(const LocalTime& at) {
  std::lock_guard lock(mutex_);
  // This stores the local time at Now() == 0. For example, with now_ at 3000 ms and `at` set to
  // 10:00:05.000, it stores 10:00:02.000.
  localAtZero_ = AddMilliseconds(at, -now_.count());
}

LocalTime AddMilliseconds(const LocalTime& t, long long ms) {
  long long totalMs = t.millisecond + ms;
  long long carrySeconds = totalMs / 1000;
  long long millisecond = totalMs % 1000;
  // Negative sums borrow a second. For example, millisecond 100 plus -300 gives -200, which
  // becomes 800 with a carry of -1.
  if (millisecond < 0) {
    millisecond += 1000;
    --carrySeconds;
  }
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  // tm_sec may leave 0..59, and timegm normalises it: second 59 plus a carry of 2 becomes second 1
  // of the next minute.
  tm.tm_sec = static_cast<int>(t.second + carrySeconds);
  // UTC arithmetic: no daylight-saving jumps in a manual clock.
  const std::time_t seconds = timegm(&tm);
  std::tm out{};
  gmtime_r(&seconds, &out);
  return {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec,
          static_cast<int>(millisecond)};
}

}  // namespace orvane
