/*
 * Run waits on the condition variable while suspended, does one PollOnce, then sleeps on the clock
 * for the period until a stop or a generation change. Resume and Suspend bump the generation under
 * the mutex and wake the clock. The codec hands each message to the UI thread tagged with the
 * current generation.
 */
#include "core/device/PollingThread.h"

#include "core/device/UiMessages.h"
#include "core/protocol/CommandTable.h"

namespace orvane {

CPollingThread::CPollingThread(const ExchangeState& exchange, const DeviceState& device,
                               CUiThread& ui, CClock& clock)
    : exchange_(exchange),
      device_(device),
      ui_(ui),
      clock_(clock),
      codec_(exchange, [&ui](const TxBuffer& message, std::intptr_t tag) {
        uimsg::SendTx(ui, message, tag);
      }) {}

CPollingThread::~CPollingThread() { Stop(); }

void CPollingThread::Start() {
  if (thread_.joinable()) return;
  stop_ = false;
  finished_ = false;
  thread_ = std::thread([this] { Run(); });
}

void CPollingThread::Resume() {
  {
    std::lock_guard lock(mutex_);
    suspended_ = false;
    ++generation_;  // a fresh round: cut short a sleep begun before a quick Suspend
  }
  cv_.notify_all();
  clock_.Wake();
}

void CPollingThread::Suspend() {
  {
    std::lock_guard lock(mutex_);
    suspended_ = true;
    // No notify is needed here: the sleeping thread wakes through the clock, sees the new
    // generation, loops, and then blocks on the condition variable.
    ++generation_;
  }
  clock_.Wake();  // cut the current sleep short
}

void CPollingThread::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  clock_.Wake();
  // The UI messages are pumped because the polling thread may be blocked handing a message to this
  // thread, and a bare join would then never return.
  while (!finished_) {
    if (!ui_.PumpOnce()) std::this_thread::yield();
  }
  thread_.join();
}

void CPollingThread::PollOnce() {
  codec_.SetHandOverTag(generation_);
  const PendingCommand pending = exchange_.pending.load();
  // With nothing pending in the text protocol, a round sends nothing.
  if (pending.state != 0) {
    // The device control repeats it exactly as it was sent.
    ui_.Send(WM_REPEAT_PENDING, 0, generation_);
  } else if (exchange_.protocolKind.load() == ProtocolKind::Frame68) {
    codec_.SendCommand68(kCmdQueryAngles);
  }
}

void CPollingThread::Run() {
  while (true) {
    {
      std::unique_lock lock(mutex_);
      // The predicate is checked under the mutex, so a Resume that notifies before this wait
      // starts is not lost.
      cv_.wait(lock, [this] { return stop_ || !suspended_; });
      if (stop_) break;
    }
    // Taken before the round, so a Resume or Suspend during even an hour-long sleep changes
    // generation_ and ends the sleep early.
    const std::intptr_t generation = generation_;
    PollOnce();
    clock_.SleepFor(Ms(device_.pollPeriodMs.load()),
                    [&] { return stop_.load() || generation_.load() != generation; });
  }
  // Set only after the loop, which ends Stop's pumping loop before its join.
  finished_ = true;
}

}  // namespace orvane
