#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "core/serial/WakeEvent.h"

namespace orvane::serialdev {

std::unique_ptr<CWakeEvent> CWakeEvent::Create() {
  const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::unique_ptr<CWakeEvent>(new CWakeEvent(fd));
}

CWakeEvent::~CWakeEvent() { close(handle_); }

void CWakeEvent::Signal() {
  const std::uint64_t one = 1;
  // The counter cannot overflow in practice; a full counter is signalled anyway.
  while (write(handle_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void CWakeEvent::Reset() {
  std::uint64_t value;
  while (read(handle_, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

bool CWakeEvent::IsSignalled() const {
  pollfd p{handle_, POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, 0)) < 0 && errno == EINTR) {
  }
  return n > 0 && (p.revents & POLLIN);
}

WaitOutcome WaitForEvents(const CWakeEvent& shutdown, const CWakeEvent& write, int portHandle,
                          int timeoutMs) {
  // A negative descriptor is skipped by poll: a parked reader waits on the two events only.
  pollfd set[3] = {{shutdown.Handle(), POLLIN, 0},
                   {write.Handle(), POLLIN, 0},
                   {portHandle < 0 ? -1 : portHandle, POLLIN, 0}};
  WaitOutcome outcome;
  int ready;
  // A resumed wait starts its time limit again: at worst a little longer, never shorter.
  while ((ready = poll(set, 3, timeoutMs)) < 0) {
    if (errno == EINTR) continue;
    outcome.error = errno;
    return outcome;
  }
  if (ready == 0) {
    outcome.kind = WaitOutcome::Kind::TimeUp;
  } else if (set[0].revents) {
    outcome.kind = WaitOutcome::Kind::Shutdown;
  } else if (set[1].revents) {
    outcome.kind = WaitOutcome::Kind::Write;
  } else {
    outcome.kind = WaitOutcome::Kind::Port;
    outcome.readable = (set[2].revents & POLLIN) != 0;
    outcome.hungUp = (set[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
  return outcome;
}

bool WaitForShutdown(const CWakeEvent& shutdown, int timeoutMs) {
  pollfd p{shutdown.Handle(), POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  return n > 0;
}

bool WaitForOutputRoom(const CWakeEvent& shutdown, int portHandle, int timeoutMs) {
  pollfd set[2] = {{shutdown.Handle(), POLLIN, 0}, {portHandle, POLLOUT, 0}};
  int n;
  while ((n = poll(set, 2, timeoutMs)) < 0 && errno == EINTR) {
  }
  return n > 0 && !set[0].revents && set[1].revents;
}

}  // namespace orvane::serialdev
