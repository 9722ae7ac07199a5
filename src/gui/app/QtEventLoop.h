#pragma once
// The event-loop seam on Qt's loop: tasks from any thread are queued here and drained by a
// posted Qt event on the GUI thread; PumpOnce drains one without running user input.

#include <QObject>
#include <QTimer>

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
  void StopTimer(TimerKey key) override;
  bool IsTimerRunning(TimerKey key) const override;
  CClock& Clock() override { return clock_; }

 protected:
  bool event(QEvent* e) override;

 private:
  void PostDrain();

  CClock& clock_;
  CTaskQueue queue_;
  std::map<TimerKey, std::unique_ptr<QTimer>> timers_;
};

}  // namespace orvane
