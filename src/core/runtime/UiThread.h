#pragma once
// The main window's message seam: what the Windows design does with SendMessage,
// PostMessage and PeekMessage/DispatchMessage on the owner window.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>

#include "core/runtime/EventLoop.h"

namespace orvane {

/// A message number. The layer that sends a message names it (the device stack's and the
/// serial engine's keep the numbers of the Windows design); this seam only carries it.
using UiMessage = std::uint32_t;

class CUiThread {
 public:
  using Handler = std::function<std::intptr_t(UiMessage, std::uintptr_t, std::intptr_t)>;

  explicit CUiThread(CEventLoop& loop) : loop_(loop) {}
  /// Messages still queued for this seam are dropped when they come due.
  ~CUiThread() { *handler_ = nullptr; }
  CUiThread(const CUiThread&) = delete;
  CUiThread& operator=(const CUiThread&) = delete;

  /// The message handler; set once the logic that handles the messages exists.
  void SetHandler(Handler handler) { *handler_ = std::move(handler); }

  /// Runs the handler on the UI thread and returns its result once it has run. From the
  /// UI thread itself this is a direct call. Pointers passed stay valid for the call.
  std::intptr_t Send(UiMessage msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  /// Queues the message; it is handled after the current handler. Parameters are copied,
  /// so only values (never pointers to the caller's stack) may be posted.
  void Post(UiMessage msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  /// Runs an arbitrary step on the UI thread and waits for it (error boxes of other threads).
  void Invoke(const std::function<void()>& task) { loop_.Invoke(task); }
  /// Queues `task` as Post queues a message; the returned future is ready once it has run.
  /// Not from the UI thread itself (it would wait for its own queue).
  std::future<void> InvokeLater(std::function<void()> task);
  /// Handles one queued message so a thread blocked in Send can finish. UI thread only.
  bool PumpOnce() { return loop_.PumpOnce(); }
  bool IsUiThread() const { return loop_.IsLoopThread(); }

  CEventLoop& Loop() { return loop_; }

 private:
  CEventLoop& loop_;
  // Shared with the queued messages, which find it empty once this seam is gone.
  std::shared_ptr<Handler> handler_ = std::make_shared<Handler>();
};

}  // namespace orvane
