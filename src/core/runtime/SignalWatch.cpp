/*
 * Turns the three end signals into tasks on the event loop. The handler writes the signal number
 * as one byte into a nonblocking pipe. Watch polls that pipe and posts onSignal for each byte. An
 * eventfd written by the destructor ends Watch.
 */
#include "core/runtime/SignalWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace orvane {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> writeEnd{-1};

extern "C" void OnEndSignal(int number) {
  // The write may change errno, and the interrupted code may be reading it.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  const int fd = writeEnd.load();
  // A full pipe already holds enough to end the program.
  if (fd >= 0) {
    const ssize_t written = ::write(fd, &byte, 1);
    (void)written;
  }
  errno = saved;
}

void SetAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls interrupted by the signal resume.
  action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
}

}  // namespace

CSignalWatch::CSignalWatch(CEventLoop& loop, std::function<void(int)> onSignal)
    : loop_(loop), onSignal_(std::move(onSignal)) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_ < 0) return;
  try {
    thread_ = std::thread([this] { Watch(); });
  } catch (const std::system_error&) {
    return;
  }
  // The handlers are installed only once the thread runs, so a failure at any step above leaves
  // the signals at their defaults.
  writeEnd.store(pipe_[1]);
  SetAction(OnEndSignal);
}

CSignalWatch::~CSignalWatch() {
  if (thread_.joinable()) {
    // The handlers go back to default before the pipe is closed, so no handler writes to a closed
    // descriptor.
    SetAction(SIG_DFL);
    writeEnd.store(-1);
    const std::uint64_t one = 1;
    while (::write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : {pipe_[0], pipe_[1], stop_})
    if (fd >= 0) ::close(fd);
}

void CSignalWatch::Watch() {
  for (;;) {
    pollfd set[2] = {{pipe_[0], POLLIN, 0}, {stop_, POLLIN, 0}};
    if (::poll(set, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (set[1].revents) return;
    unsigned char numbers[16];
    const ssize_t n = ::read(pipe_[0], numbers, sizeof numbers);
    for (ssize_t i = 0; i < n; ++i) {
      const int number = numbers[i];
      loop_.Post([handler = onSignal_, number] { handler(number); });
    }
  }
}

}  // namespace orvane
