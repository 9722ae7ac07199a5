#include "QtEventLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <future>

namespace orvane {

namespace {
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

CQtEventLoop::CQtEventLoop(CClock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

CQtEventLoop::~CQtEventLoop() = default;

bool CQtEventLoop::IsLoopThread() const { return QThread::currentThread() == thread(); }

void CQtEventLoop::Post(Task task) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    wake = !drainPosted_;
    drainPosted_ = true;
  }
  if (wake) QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
}

void CQtEventLoop::Invoke(Task task) {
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
  finished.wait();
}

bool CQtEventLoop::PumpOnce() {
  Task task;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    task = std::move(queue_.front());
    queue_.pop_front();
  }
  task();
  return true;
}

bool CQtEventLoop::event(QEvent* e) {
  if (e->type() != kDrainEvent) return QObject::event(e);
  {
    std::lock_guard lock(mutex_);
    drainPosted_ = false;
  }
  // Only what is queued now: tasks posted by these tasks wait for the next drain, so a
  // handler that keeps posting cannot starve input and painting.
  std::size_t count;
  {
    std::lock_guard lock(mutex_);
    count = queue_.size();
  }
  while (count-- > 0 && PumpOnce()) {
  }
  return true;
}

void CQtEventLoop::StartTimer(TimerKey key, Ms period, Task onTick) {
  auto& timer = timers_[key];
  if (!timer) timer = std::make_unique<QTimer>(this);
  timer->disconnect();
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer.get(), &QTimer::timeout, this, std::move(onTick));
  timer->start(static_cast<int>(std::max<Ms::rep>(1, period.count())));
}

void CQtEventLoop::StopTimer(TimerKey key) {
  auto it = timers_.find(key);
  if (it != timers_.end()) it->second->stop();
}

bool CQtEventLoop::IsTimerRunning(TimerKey key) const {
  auto it = timers_.find(key);
  return it != timers_.end() && it->second->isActive();
}

}  // namespace orvane
