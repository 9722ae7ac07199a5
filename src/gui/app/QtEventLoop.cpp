/*
 * Puts the event-loop seam onto the Qt thread this object lives in: Post queues a task and posts a
 * custom drain event only when Push returns true, event() runs the tasks queued at that moment,
 * and timers are QTimers kept per key.
 */
#include "QtEventLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>


namespace orvane {

namespace {
// registerEventType gives an id that no other event uses, so event() can tell its drain events
// apart.
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

CQtEventLoop::CQtEventLoop(CClock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

CQtEventLoop::~CQtEventLoop() = default;

bool CQtEventLoop::IsLoopThread() const { return QThread::currentThread() == thread(); }

void CQtEventLoop::PostDrain() { QCoreApplication::postEvent(this, new QEvent(kDrainEvent)); }

void CQtEventLoop::Post(Task task) {
  // One drain event stands for everything queued behind it.
  if (queue_.Push(std::move(task))) PostDrain();
}

void CQtEventLoop::Invoke(Task task) { InvokeByPosting(task); }

bool CQtEventLoop::PumpOnce() { return queue_.RunOne(); }

bool CQtEventLoop::event(QEvent* e) {
  if (e->type() != kDrainEvent) return QObject::event(e);
  // Only what is queued now: a handler that keeps posting cannot starve input and painting.
  for (std::size_t count = queue_.Size(); count > 0 && queue_.RunOne(); --count) {
  }
  // Whatever is still queued after this pass gets a new drain event, which waits behind pending
  // input and painting.
  if (queue_.Size() != 0) PostDrain();
  return true;
}

void CQtEventLoop::StartTimer(TimerKey key, Ms period, Task onTick) {
  auto& timer = timers_[key];
  if (!timer) timer = std::make_unique<QTimer>(this);
  timer->disconnect();
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer.get(), &QTimer::timeout, this, std::move(onTick));
  // A period below 1 ms is raised to 1, so 0 ms ticks every millisecond rather than whenever the
  // loop is idle.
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
