#pragma once
// The queue of tasks an event loop runs on its thread: filled from any thread, emptied by
// the loop one task at a time. Both event loops (core and Qt) keep theirs here.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace orvane {

class CTaskQueue {
 public:
  using Task = std::function<void()>;

  /// Appends `task`; any thread. True when the queue was empty before.
  bool Push(Task task);
  /// Runs the oldest task on the calling thread; false when there was none.
  bool RunOne();
  std::size_t Size() const;
  /// Blocks until a task is queued, `stop()` holds (checked under the queue's lock, again
  /// after each Wake) or `timeout` has passed.
  void WaitFor(std::chrono::steady_clock::duration timeout, const std::function<bool()>& stop);
  /// Makes a waiting WaitFor check its stop condition again.
  void Wake();

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Task> tasks_;
};

}  // namespace orvane
