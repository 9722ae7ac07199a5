#include "gui/base/QtEventLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <vector>

#include "core/runtime/UiThreadCheck.h"

namespace orvane {

namespace {
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}  // namespace

CQtEventLoop::CQtEventLoop(CClock& clock, QObject* parent) : QObject(parent), clock_(clock) {
  pacer_.setSingleShot(true);
  pacer_.setTimerType(Qt::PreciseTimer);
  connect(&pacer_, &QTimer::timeout, this, &CQtEventLoop::RunPacedTimers);
}

CQtEventLoop::~CQtEventLoop() = default;

bool CQtEventLoop::IsLoopThread() const { return QThread::currentThread() == thread(); }

void CQtEventLoop::PostDrain() { QCoreApplication::postEvent(this, new QEvent(kDrainEvent)); }

void CQtEventLoop::Post(Task task) {
  // One drain event stands for everything queued behind it.
  if (queue_.Push(std::move(task))) PostDrain();
}

void CQtEventLoop::Invoke(Task task) { InvokeByPosting(task); }

bool CQtEventLoop::PumpOnce() {
  ExpectUiThread(*this);
  return queue_.RunOne();
}

bool CQtEventLoop::event(QEvent* e) {
  if (e->type() != kDrainEvent) return QObject::event(e);
  // Only what is queued now: a handler that keeps posting cannot starve input and painting.
  for (std::size_t count = queue_.Size(); count > 0 && queue_.RunOne(); --count) {
  }
  if (queue_.Size() != 0) PostDrain();
  return true;
}

void CQtEventLoop::StartTimer(TimerKey key, Ms period, Task onTick) {
  ExpectUiThread(*this);
  if (paced_.erase(key) != 0) ArmPacer();
  auto& timer = timers_[key];
  if (!timer) timer = std::make_unique<QTimer>(this);
  timer->disconnect();
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer.get(), &QTimer::timeout, this, std::move(onTick));
  timer->start(static_cast<int>(std::max<Ms::rep>(1, period.count())));
}

void CQtEventLoop::StartPacedTimer(TimerKey key, Ms period, Task onTick) {
  ExpectUiThread(*this);
  if (auto plain = timers_.find(key); plain != timers_.end()) plain->second->stop();
  const std::chrono::nanoseconds step = std::max(period, Ms(1));
  PacedTimer& timer = paced_[key];
  timer.period = step;
  timer.due = NextMultiple(std::chrono::steady_clock::now(), step);
  timer.onTick = std::move(onTick);
  ArmPacer();
}

void CQtEventLoop::ArmPacer() {
  if (paced_.empty()) {
    pacer_.stop();
    return;
  }
  SteadyTime first = SteadyTime::max();
  for (const auto& [key, timer] : paced_) first = std::min(first, timer.due);
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(first - std::chrono::steady_clock::now());
  pacer_.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
}

void CQtEventLoop::RunPacedTimers() {
  const SteadyTime now = std::chrono::steady_clock::now();
  // Every timer due is moved on before any tick runs, and the pacer set again, so a tick
  // that starts or stops timers, or waits in a modal box, leaves the others ticking.
  std::vector<std::pair<SteadyTime, TimerKey>> due;
  for (auto& [key, timer] : paced_) {
    if (timer.due > now) continue;
    due.emplace_back(timer.due, key);
    timer.due = NextMultiple(now, timer.period);  // ticks missed meanwhile are dropped
  }
  ArmPacer();
  std::sort(due.begin(), due.end());
  for (const auto& [when, key] : due) {
    auto it = paced_.find(key);
    // Stopped by an earlier tick of this turn, or still in its previous tick.
    if (it == paced_.end() || it->second.ticking) continue;
    const Task onTick = it->second.onTick;  // a restart in the tick replaces the stored one
    it->second.ticking = true;
    onTick();
    if (auto after = paced_.find(key); after != paced_.end()) after->second.ticking = false;
  }
}

void CQtEventLoop::StopTimer(TimerKey key) {
  ExpectUiThread(*this);
  if (paced_.erase(key) != 0) ArmPacer();
  auto it = timers_.find(key);
  if (it != timers_.end()) it->second->stop();
}

bool CQtEventLoop::IsTimerRunning(TimerKey key) const {
  ExpectUiThread(*this);
  if (paced_.count(key) != 0) return true;
  auto it = timers_.find(key);
  return it != timers_.end() && it->second->isActive();
}

}  // namespace orvane
