/*
 * Runs a CSimModule on one thread that waits, in a single poll, on four things: the
 * pseudo-terminal master, an eventfd for wake-ups, an inotify watch on the slave device, and an
 * optional control pipe. Other threads leave injected bytes, stop and hang-up requests under
 * mutex_ and then write the eventfd, so the poll returns at once. Each pass takes that state,
 * feeds received bytes to the module, lets it tick and writes what it produced. Start resets the
 * clock and sets the watch before the thread begins; Stop joins the thread and leaves the terminal
 * open.
 */
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "SimRunner.h"

namespace orvane::sim {

CSimRunner::CSimRunner(CSimModule& module, CPseudoTerminal& terminal, double hangUpAfter)
    : module_(module),
      terminal_(terminal),
      hangUpAfter_(hangUpAfter),
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      start_(std::chrono::steady_clock::now()) {}

CSimRunner::~CSimRunner() {
  Stop();
  if (wakeFd_ >= 0) close(wakeFd_);
  if (openWatch_ >= 0) close(openWatch_);
}

void CSimRunner::WatchOpens() {
  // Only a recording and a waking module wait for the tool; the terminal's own hold was
  // opened before.
  const SimConfig& config = module_.Config();
  // Returns early when neither a recording nor a waking module is configured, or when a watch
  // already exists, so calling Start again adds no second descriptor.
  if ((!config.replay && config.wakeAfter <= 0) || openWatch_ >= 0) return;
  openWatch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (openWatch_ >= 0 && inotify_add_watch(openWatch_, terminal_.SlavePath().c_str(), IN_OPEN) < 0) {
    close(openWatch_);
    openWatch_ = -1;
  }
  if (openWatch_ < 0) module_.ToolOpened(Now());  // cannot tell: as if opened now
}

void CSimRunner::OnOpened() {
  char events[4096];
  // Drains every queued open event so the nonblocking descriptor stops reporting ready; however
  // many opens were queued, this pass stamps a single open at the current time.
  while (read(openWatch_, events, sizeof events) > 0) {
  }
  module_.ToolOpened(Now());
}

void CSimRunner::TakeControlLines() {
  for (const std::string& line : control_->ReadLines()) {
    const ControlOutcome outcome = ApplyControlLine(line, module_);
    // A line whose outcome has empty text is still applied to the module, just not reported.
    if (controlReport_ && !outcome.text.empty()) controlReport_(outcome);
  }
}

double CSimRunner::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void CSimRunner::Start() {
  // The clock restarts here, so hangUpAfter_ and every time given to the module count from Start,
  // not from construction.
  start_ = std::chrono::steady_clock::now();
  WatchOpens();
  thread_ = std::thread([this] { Run(); });
}

void CSimRunner::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  Wake();
  // The stop flag is set under the lock before the wake, so the loop's check at its top cannot
  // miss it; an unstarted or already joined thread is skipped, which lets the destructor call Stop
  // again.
  if (thread_.joinable()) thread_.join();
}

void CSimRunner::Wake() {
  const std::uint64_t one = 1;
  // eventfd adds to a counter; a write refused because the counter is full needs no retry, since a
  // nonzero counter already makes the poll return.
  while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void CSimRunner::Inject(std::string bytes) {
  {
    std::lock_guard lock(mutex_);
    injected_ += bytes;
  }
  Wake();
}

void CSimRunner::HangUp() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) {
    terminal_.HangUp();
    hungUp_ = true;
    return;
  }
  hangUpRequested_ = true;
  lock.unlock();
  Wake();
  lock.lock();
  // The runner sets hungUp_ under mutex_ before notifying, so this wait cannot miss the wake-up
  // even if the hang-up happens between unlock and lock.
  changed_.wait(lock, [&] { return hungUp_.load(); });
}

bool CSimRunner::WaitHungUp(double seconds) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return hungUp_.load(); });
}

void CSimRunner::Send(const std::string& bytes) {
  if (bytes.empty()) return;
  if (log_) log_('T', bytes);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(terminal_.Master(), bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the tool's input is full (nobody reading): the rest is lost, as on a line
    }
  }
  // Both counters together grow by bytes.size() on each call: 10 bytes of which the master took 6
  // before a write failed give sent 6 and dropped 4.
  sent_ += done;
  dropped_ += bytes.size() - done;
}

void CSimRunner::Run() {
  std::string in(4096, '\0');
  std::string out;
  for (;;) {
    std::string injected;
    bool hangUp = false;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      injected.swap(injected_);
      // The automatic hang-up compares seconds since Start with hangUpAfter_; a value of 0 or less
      // disables it.
      hangUp = hangUpRequested_ || (hangUpAfter_ > 0 && Now() >= hangUpAfter_);
    }
    if (hangUp) {
      terminal_.HangUp();
      std::lock_guard lock(mutex_);
      // Set under mutex_ so that HangUp and WaitHungUp, which test it under the same lock, see it
      // before they wait.
      hungUp_ = true;
      changed_.notify_all();
      return;
    }
    // Injected bytes go out ahead of anything the module produces in this pass.
    Send(injected);

    const double now = Now();
    double wait = module_.NextDue(now);
    // The timeout is the module's next due time, capped by the time left before the automatic
    // hang-up: with a hang-up at 5 s, a module due in 2 s and a current time of 4.3 s, the wait is
    // 0.7 s.
    if (hangUpAfter_ > 0) wait = std::min(wait, std::max(0.0, hangUpAfter_ - now));
    pollfd set[4] = {{terminal_.Master(), POLLIN, 0},
                     {wakeFd_, POLLIN, 0},
                     {openWatch_, POLLIN, 0},
                     {control_ ? control_->Fd() : -1, POLLIN, 0}};
    // Rounding up means a wait of 0.0004 s becomes 1 ms rather than 0, which avoids spinning until
    // the module is due; poll skips entries whose descriptor is -1.
    const int ready = poll(set, 4, static_cast<int>(std::ceil(wait * 1000)));
    // After a failed poll, every revents is cleared so no descriptor is handled from stale values.
    if (ready < 0) set[0].revents = set[1].revents = set[2].revents = set[3].revents = 0;
    if (set[2].revents & POLLIN) OnOpened();
    // Before the tool's bytes that woke the same poll; the sure sign for a request is the
    // line's printed outcome.
    if (set[3].revents & POLLIN) TakeControlLines();
    if (ready < 0 && errno != EINTR) poll(nullptr, 0, 10);  // out of resources: retry calmly
    if (set[1].revents) {
      std::uint64_t value;
      // Reading resets the eventfd counter to zero, so any number of wakes since the last pass
      // collapse into this one and the next poll blocks again.
      while (read(wakeFd_, &value, sizeof value) < 0 && errno == EINTR) {
      }
    }
    out.clear();
    // The speed the tool set decides whether the module and the tool understand each other.
    if (module_.Config().baud > 0) module_.SetToolBaud(terminal_.LineBaud());
    if (set[0].revents & POLLIN) {
      const ssize_t n = read(terminal_.Master(), in.data(), in.size());
      if (n > 0) {
        const std::string_view bytes(in.data(), static_cast<std::size_t>(n));
        if (log_) log_('R', bytes);
        // Replies are collected in out and sent together with what Tick adds.
        module_.Receive(bytes, Now(), out);
      }
    } else if (set[0].revents & (POLLHUP | POLLERR)) {
      // Nobody has the device open (cannot happen while the terminal holds it): do not spin.
      poll(nullptr, 0, 10);
    }
    module_.Tick(Now(), out);
    Send(out);
    // The flag makes sure the handler is called only once per runner, even though ReplayEnded
    // stays true.
    if (!replayEndReported_ && replayEnded_ && module_.ReplayEnded()) {
      replayEndReported_ = true;
      replayEnded_(module_.ReplaySent());
    }
  }
}

}  // namespace orvane::sim
