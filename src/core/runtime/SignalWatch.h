#pragma once
// SIGINT, SIGTERM and SIGHUP end a program as its close action does. The handler only writes
// the signal's number into a pipe; a thread of the watch reads the pipe and posts the
// program's own handler to its event loop, where the orderly shutdown runs. Nothing but that
// one write happens inside the signal handler.

#include <functional>
#include <thread>

#include "core/runtime/EventLoop.h"

namespace orvane {

class CSignalWatch {
 public:
  /// Catches the three signals from now on and posts `onSignal(number)` to `loop` for each.
  /// One watch at a time in a process.
  CSignalWatch(CEventLoop& loop, std::function<void(int signal)> onSignal);
  /// Puts the default actions back and ends the thread.
  ~CSignalWatch();
  CSignalWatch(const CSignalWatch&) = delete;
  CSignalWatch& operator=(const CSignalWatch&) = delete;

  /// False when the pipe or the thread could not be made (the signals keep their defaults).
  bool IsActive() const { return thread_.joinable(); }

 private:
  void Watch();

  CEventLoop& loop_;
  std::function<void(int)> onSignal_;
  int pipe_[2] = {-1, -1};
  int stop_ = -1;  // eventfd that ends the thread
  std::thread thread_;
};

}  // namespace orvane
