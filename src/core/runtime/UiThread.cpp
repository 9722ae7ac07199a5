#include "core/runtime/UiThread.h"

namespace orvane {

std::intptr_t CUiThread::Send(UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam) {
  std::intptr_t result = 0;
  loop_.Invoke([&] {
    if (handler_) result = handler_(msg, wParam, lParam);
  });
  return result;
}

std::future<void> CUiThread::SendAndWaitLater(UiMessage msg, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
  auto handled = std::make_shared<std::promise<void>>();
  std::future<void> done = handled->get_future();
  loop_.Post([this, msg, wParam, lParam, handled] {
    if (handler_) handler_(msg, wParam, lParam);
    handled->set_value();
  });
  return done;
}

void CUiThread::Post(UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam) {
  loop_.Post([this, msg, wParam, lParam] {
    if (handler_) handler_(msg, wParam, lParam);
  });
}

}  // namespace orvane
