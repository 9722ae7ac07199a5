#pragma once
// The main window's message seam: what the Windows design does with SendMessage,
// PostMessage and PeekMessage/DispatchMessage on the owner window.

#include <cstdint>
#include <functional>
#include <future>

#include "core/runtime/EventLoop.h"

namespace orvane {

/// Messages sent or posted to the main window. The numbers are those of the Windows design.
enum class UiMessage : std::uint32_t {
  WM_TX_SEND = 1123,          // transmit the TxBuffer (wParam: const TxBuffer*)
  WM_COMMAND_DONE = 1124,     // an acknowledgement (wParam: its 68 command byte, 0 for text)
  WM_MISCOUNT = 1125,         // a frame failed its check
  WM_REPEAT_PENDING = 1126,   // the polling thread's turn to repeat the waiting command (lParam: tag)
  WM_LINK_LOST = 1127,        // the serial engine dropped its device (wParam: the port number)
  WM_TX_DONE = 1128,          // a write request is over: on the wire, failed or dropped (wParam: its id)
  WM_RX_68 = 1653,            // wParam: const uint8_t* chunk, lParam: const RxChunkInfo*
  WM_RX_NMEA = 1654,          // same, while the text protocol is selected
};

class CUiThread {
 public:
  using Handler = std::function<std::intptr_t(UiMessage, std::uintptr_t, std::intptr_t)>;

  explicit CUiThread(CEventLoop& loop) : loop_(loop) {}

  /// The main window's message handler; set once the window logic exists.
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  /// Runs the handler on the UI thread and returns its result once it has run. From the
  /// UI thread itself this is a direct call. Pointers passed stay valid for the call.
  std::intptr_t Send(UiMessage msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  /// Send without the wait: queued as Post queues it, and the returned future is ready once
  /// the handler has run, until when pointers passed must stay valid. Not from the UI thread
  /// itself (it would wait for its own queue).
  std::future<void> SendAndWaitLater(UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam);
  /// Queues the message; it is handled after the current handler. Parameters are copied,
  /// so only values (never pointers to the caller's stack) may be posted.
  void Post(UiMessage msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  /// Runs an arbitrary step on the UI thread and waits for it (error boxes of other threads).
  void Invoke(const std::function<void()>& task) { loop_.Invoke(task); }
  /// Handles one queued message so a thread blocked in Send can finish. UI thread only.
  bool PumpOnce() { return loop_.PumpOnce(); }
  bool IsUiThread() const { return loop_.IsLoopThread(); }

  CEventLoop& Loop() { return loop_; }

 private:
  CEventLoop& loop_;
  Handler handler_;
};

}  // namespace orvane
