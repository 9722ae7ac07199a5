/*
 * Routes messages and tasks through the loop and reaches the handler through a shared pointer that
 * the destructor empties.
 */
#include "core/runtime/UiThread.h"

namespace orvane {

std::intptr_t CUiThread::Send(UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam) {
  std::intptr_t result = 0;
  loop_.Invoke([&] {
    if (*handler_) result = (*handler_)(msg, wParam, lParam);
  });
  return result;
}

std::future<void> CUiThread::InvokeLater(std::function<void()> task) {
  // The promise is held by a shared pointer because the task must be copyable and a promise is
  // not.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ready = done->get_future();
  loop_.Post([task = std::move(task), done] {
    task();
    done->set_value();
  });
  return ready;
}

void CUiThread::Post(UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam) {
  loop_.Post([handler = handler_, msg, wParam, lParam] {
    if (*handler) (*handler)(msg, wParam, lParam);
  });
}

}  // namespace orvane
