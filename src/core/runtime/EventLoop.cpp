/*
 * Implements the core event loop on one thread: a task queue, keyed repeating timers, and
 * RunUntil, which drives both. Each pass runs every queued task, then at most one due timer, then
 * waits until the earlier of the next timer and the limit. With a manual clock it moves the clock
 * forward instead of waiting. Quit sets a flag and wakes the queue so the running RunUntil
 * returns.
 */
#include "core/runtime/EventLoop.h"

#include <future>

#include "core/runtime/UiThreadCheck.h"

namespace orvane {

CCoreEventLoop::CCoreEventLoop(CClock& clock)
    : clock_(clock), loopThread_(std::this_thread::get_id()) {}

void CCoreEventLoop::AdoptCurrentThread() { loopThread_ = std::this_thread::get_id(); }

bool CCoreEventLoop::IsLoopThread() const { return std::this_thread::get_id() == loopThread_; }

void CEventLoop::InvokeByPosting(const Task& task) {
  // On the loop thread the task runs directly; posting it and then waiting would block the only
  // thread that could run it.
  if (IsLoopThread()) {
    task();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  Post([&task, &done] {
    task();
    done.set_value();
  });
  // The references captured above stay valid because this call blocks until the task has finished.
  finished.wait();
}

void CCoreEventLoop::Post(Task task) { queue_.Push(std::move(task)); }

void CCoreEventLoop::Invoke(Task task) { InvokeByPosting(task); }

bool CCoreEventLoop::PumpOnce() {
  ExpectUiThread(*this);
  return queue_.RunOne();
}

void CCoreEventLoop::StartTimer(TimerKey key, Ms period, Task onTick) {
  ExpectUiThread(*this);
  // Periods below 1 ms are raised to 1 ms. Starting an existing key replaces its entry and its due
  // time.
  if (period < Ms(1)) period = Ms(1);
  timers_[key] = Timer{period, clock_.Now() + period, std::move(onTick)};
}

void CCoreEventLoop::StopTimer(TimerKey key) {
  ExpectUiThread(*this);
  timers_.erase(key);
}

bool CCoreEventLoop::IsTimerRunning(TimerKey key) const {
  ExpectUiThread(*this);
  return timers_.count(key) != 0;
}

std::optional<Ms> CCoreEventLoop::NextDue() const {
  std::optional<Ms> next;
  for (const auto& [key, timer] : timers_)
    if (!next || timer.due < *next) next = timer.due;
  return next;
}

bool CCoreEventLoop::RunDueTimer() {
  const Ms now = clock_.Now();
  auto due = timers_.end();
  // The most overdue timer runs first, and only one timer runs per call.
  for (auto it = timers_.begin(); it != timers_.end(); ++it)
    if (it->second.due <= now && (due == timers_.end() || it->second.due < due->second.due))
      due = it;
  if (due == timers_.end()) return false;
  // Reschedule before the tick: the handler may stop or restart its own timer.
  Task onTick = due->second.onTick;
  due->second.due += due->second.period;
  // Missed ticks are dropped, not run in a burst. For example, with period 100, due 1000 and now
  // 1350, due becomes 1100, which is still past, so it is set to 1450.
  if (due->second.due <= now) due->second.due = now + due->second.period;
  onTick();
  return true;
}

void CCoreEventLoop::WaitForWork(Ms until) {
  // Queued tasks or a pending quit mean there is no reason to wait.
  if (queue_.Size() != 0 || quit_) return;
  if (auto* manual = dynamic_cast<CManualClock*>(&clock_)) {
    // Nothing to do until the next deadline: a manual clock jumps there at once.
    manual->AdvanceTo(until);
    return;
  }
  const Ms now = clock_.Now();
  if (until > now) queue_.WaitFor(until - now, [this] { return quit_.load(); });
}

bool CCoreEventLoop::RunUntil(const std::function<bool()>& done, Ms limit) {
  ExpectUiThread(*this);
  const Ms end = clock_.Now() + limit;
  while (true) {
    // exchange clears the flag, so one Quit ends only one RunUntil.
    if (quit_.exchange(false)) return done && done();
    // Every queued task runs before any timer, and done is checked after each task.
    while (PumpOnce()) {
      if (done && done()) return true;
    }
    if (done && done()) return true;
    if (RunDueTimer()) continue;
    if (clock_.Now() >= end) return done && done();
    Ms until = end;
    if (auto next = NextDue(); next && *next < until) until = *next;
    WaitForWork(until);
  }
}

void CCoreEventLoop::RunFor(Ms duration) { RunUntil(nullptr, duration); }

// The quarter of Ms::max keeps Now() + limit in RunUntil from overflowing.
void CCoreEventLoop::Run() { RunUntil(nullptr, Ms::max() / 4); }

void CCoreEventLoop::Quit() {
  quit_ = true;
  // The queue is woken so a loop blocked in WaitForWork sees quit_ at once.
  queue_.Wake();
}

}  // namespace orvane
