#pragma once
// The event-loop seam on Qt's loop: tasks from any thread are queued here and drained by a
// posted Qt event on the GUI thread; PumpOnce drains one without running user input.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>

#include "core/runtime/Clock.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/TaskQueue.h"

namespace orvane {

class CQtEventLoop final : public QObject, public CEventLoop {
  Q_OBJECT
 public:
  explicit CQtEventLoop(CClock& clock, QObject* parent = nullptr);
  ~CQtEventLoop() override;

  void Post(Task task) override;
  void Invoke(Task task) override;
  bool PumpOnce() override;
  bool IsLoopThread() const override;
  void StartTimer(TimerKey key, Ms period, Task onTick) override;
  /// Paced on the steady clock (not Clock(), which tests may hold still), all by one Qt
  /// timer that is set for the earliest tick due.
  void StartPacedTimer(TimerKey key, Ms period, Task onTick) override;
  void StopTimer(TimerKey key) override;
  bool IsTimerRunning(TimerKey key) const override;
  CClock& Clock() override { return clock_; }

 protected:
  bool event(QEvent* e) override;

 private:
  using SteadyTime = std::chrono::steady_clock::time_point;
  struct PacedTimer {
    std::chrono::nanoseconds period;
    SteadyTime due;
    Task onTick;
    bool ticking = false;  // its tick runs (a modal box in it keeps the loop going)
  };
  void PostDrain();
  void RunPacedTimers();
  void ArmPacer();

  CClock& clock_;
  CTaskQueue queue_;
  std::map<TimerKey, std::unique_ptr<QTimer>> timers_;
  std::map<TimerKey, PacedTimer> paced_;
  QTimer pacer_;
};

}  // namespace orvane
