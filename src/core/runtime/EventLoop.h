#pragma once
// The user-interface thread's message loop as an interface. The core implementation below
// runs on a CClock (real or manual); the GUI adapts the same interface onto Qt's loop.

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "core/runtime/Clock.h"
#include "core/runtime/TaskQueue.h"

namespace orvane {

class CEventLoop {
 public:
  using Task = std::function<void()>;
  virtual ~CEventLoop() = default;

  /// Queues `task` to run on the loop thread after the current handler. Any thread.
  virtual void Post(Task task) = 0;
  /// Runs `task` on the loop thread and returns when it has run. From the loop thread
  /// itself it runs directly. Any thread; the caller must hold no lock the loop needs.
  virtual void Invoke(Task task) = 0;
  /// Runs one queued task (posted or invoked) if there is one; loop thread only.
  /// Used while waiting for another thread that may be blocked in Invoke.
  virtual bool PumpOnce() = 0;
  virtual bool IsLoopThread() const = 0;

  /// Periodic timers, keyed by an owner's own id space. Starting a running timer restarts
  /// its period. Loop thread only; `onTick` runs on the loop thread.
  struct TimerKey {
    const void* owner;
    int id;
    auto operator<=>(const TimerKey&) const = default;
  };
  virtual void StartTimer(TimerKey key, Ms period, Task onTick) = 0;
  /// As StartTimer, but the ticks fall on whole multiples of `period` of the loop's own
  /// time, the first within one period: timers of related periods (100, 250, 500 ms) tick
  /// in the same turn of the loop, so the displays they refresh are painted in one pass and
  /// the thread wakes once. A loop that paints nothing runs it as StartTimer.
  virtual void StartPacedTimer(TimerKey key, Ms period, Task onTick) {
    StartTimer(key, period, std::move(onTick));
  }
  virtual void StopTimer(TimerKey key) = 0;
  virtual bool IsTimerRunning(TimerKey key) const = 0;

  virtual CClock& Clock() = 0;

 protected:
  /// Invoke for a loop that runs posted tasks: a direct call on the loop thread, else the
  /// task posted and waited for.
  void InvokeByPosting(const Task& task);
};

/// The loop of the command-line tool and of the tests.
class CCoreEventLoop final : public CEventLoop {
 public:
  explicit CCoreEventLoop(CClock& clock);

  void Post(Task task) override;
  void Invoke(Task task) override;
  bool PumpOnce() override;
  bool IsLoopThread() const override;
  void StartTimer(TimerKey key, Ms period, Task onTick) override;
  void StopTimer(TimerKey key) override;
  bool IsTimerRunning(TimerKey key) const override;
  CClock& Clock() override { return clock_; }

  /// Runs tasks and timers until `done()` holds or `limit` of clock time has passed.
  /// With a manual clock, time jumps straight to the next timer whenever nothing is
  /// queued. Returns done(). Loop thread only.
  bool RunUntil(const std::function<bool()>& done, Ms limit);
  /// Runs tasks and timers for `duration` of clock time.
  void RunFor(Ms duration);
  /// Runs until Quit(). Loop thread only.
  void Run();
  /// Ends Run()/RunUntil at the next turn. Any thread.
  void Quit();
  /// Makes the calling thread the loop thread (the constructing thread is the default).
  void AdoptCurrentThread();

 private:
  struct Timer {
    Ms period;
    Ms due;
    Task onTick;
  };
  bool RunDueTimer();
  std::optional<Ms> NextDue() const;
  void WaitForWork(Ms until);

  CClock& clock_;
  std::thread::id loopThread_;
  CTaskQueue queue_;
  std::atomic<bool> quit_{false};
  std::map<TimerKey, Timer> timers_;  // loop thread only
};

}  // namespace orvane
