/*
 * Guards a deque with one mutex; the condition variable wakes WaitFor on Push or Wake.
 */
#include "core/runtime/TaskQueue.h"

namespace orvane {

bool CTaskQueue::Push(Task task) {
  bool wasEmpty;
  {
    std::lock_guard lock(mutex_);
    wasEmpty = tasks_.empty();
    tasks_.push_back(std::move(task));
  }
  // The notify comes after the lock is released, so a waiter can take the lock at once.
  cv_.notify_all();
  return wasEmpty;
}

bool CTaskQueue::RunOne() {
  Task task;
  {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) return false;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  task();
  return true;
}

std::size_t CTaskQueue::Size() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

void CTaskQueue::WaitFor(std::chrono::steady_clock::duration timeout,
                         const std::function<bool()>& stop) {
  std::unique_lock lock(mutex_);
  cv_.wait_for(lock, timeout, [&] { return !tasks_.empty() || (stop && stop()); });
}

void CTaskQueue::Wake() {
  // Taking the lock orders the wake after a waiter's check: no lost wake-up.
  { std::lock_guard lock(mutex_); }
  cv_.notify_all();
}

}  // namespace orvane
