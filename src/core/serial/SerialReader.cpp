// The reader thread of the serial engine: its wait set, the drain of received bytes and
// the writes it carries out for the UI thread.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>

#include "core/runtime/Clock.h"
#include "core/serial/SerialPort.h"

namespace orvane {

using namespace serialdev;
using Clock = std::chrono::steady_clock;

namespace {

// Wakes in a row that found nothing to read before the reader pauses between waits: a
// well-behaved device never gets there, a misbehaving one cannot make the reader spin.
constexpr int kIdleWakesBeforePause = 3;
constexpr int kIdlePauseMs = 10;
// How often the end of a transmission is checked.
constexpr int kOutputPollMs = 2;
// After a write, bytes are read as they come for this long: the module's reply is not kept
// waiting in the driver.
constexpr auto kReplyTime = std::chrono::milliseconds(100);

// Twice the time the bytes take on the line, plus a margin: the longest a write waits.
Clock::duration TransmitBound(std::size_t count, int baudRate) {
  const long long rate = std::max(baudRate, 1200);
  return std::chrono::milliseconds(static_cast<long long>(count) * 10 * 1000 * 2 / rate + 100);
}

}  // namespace

void CSerialPort::ReaderLoop() {
  {
    std::lock_guard lock(portLock_);
    if (handle_.load() >= 0) Purge(handle_.load(), true, true);
  }
  int idleWakes = 0;
  // While bytes keep coming the reader reads at most once per gather time and sleeps in
  // between on shutdown and write only, so that the bytes gather in the driver and cross to
  // the UI thread as one chunk: a wake-up of each thread per gather time instead of one per
  // frame. Bytes on a quiet line (none read for a gather time), and anything within the
  // reply time of a write, are read as they come. The reads of a busy line fall on whole
  // multiples of the gather time, as the window's display timers do (see NextMultiple).
  bool gathering = false;
  Clock::time_point lastRead;
  Clock::time_point repliesUntil;
  for (;;) {
    const auto gatherTime = std::chrono::milliseconds(gatherMs_.load());
    const Clock::time_point now = Clock::now();
    const bool busy = gatherTime.count() > 0 && now >= repliesUntil;
    int timeoutMs = -1;
    if (gathering && busy) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(NextMultiple(lastRead, gatherTime) - now);
      timeoutMs = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    const WaitOutcome wake = WaitForEvents(*shutdownEvent_, *writeEvent_,
                                           timeoutMs >= 0 ? kEmptyHandle : handle_.load(), timeoutMs);
    ++wakeCount_;
    switch (wake.kind) {
      case WaitOutcome::Kind::Shutdown: {
        FinishHandOver();  // its bytes are freed with the reader
        std::lock_guard lock(portLock_);
        CloseDevice(handle_.exchange(kEmptyHandle));
        readerAlive_ = false;
        return;
      }
      case WaitOutcome::Kind::Write:
        WritePending();
        repliesUntil = Clock::now() + kReplyTime;
        break;
      case WaitOutcome::Kind::TimeUp: {
        // What gathered, in one read; nothing means the line went quiet.
        WaitOutcome gathered;
        gathered.kind = WaitOutcome::Kind::Port;
        gathered.readable = true;
        lastRead = Clock::now();
        gathering = DrainInput(gathered, false) > 0;
        break;
      }
      case WaitOutcome::Kind::Port: {
        const Clock::time_point arrived = Clock::now();
        if (busy && wake.readable && !wake.hungUp && arrived - lastRead < gatherTime) {
          gathering = true;  // more bytes soon after a read: they wait for the gather time
          break;
        }
        lastRead = arrived;
        gathering = false;
        const std::size_t got = DrainInput(wake, true);
        idleWakes = got > 0 ? 0 : idleWakes + 1;
        if (idleWakes > kIdleWakesBeforePause) WaitForShutdown(*shutdownEvent_, kIdlePauseMs);
        break;
      }
      case WaitOutcome::Kind::Failed:
        Prompt(std::string(kReceiveErrorText), kReceiveErrorCaption);
        WaitForShutdown(*shutdownEvent_, kIdlePauseMs);
        break;
    }
  }
}

std::size_t CSerialPort::DrainInput(const WaitOutcome& wake, bool untilEmpty) {
  std::size_t delivered = 0;
  bool firstRound = true;
  while ((firstRound || untilEmpty) && !shutdownEvent_->IsSignalled()) {
    FinishHandOver();
    std::unique_ptr<std::uint8_t[]> chunk;
    long got = 0;
    int error = 0;
    SerialOperation operation = SerialOperation::Read;
    {
      std::lock_guard lock(portLock_);
      const int handle = handle_.load();
      if (handle < 0) return delivered;
      long queued = InputQueued(handle);
      if (queued < 0) {
        error = static_cast<int>(-queued);
      } else if (queued == 0 && !firstRound) {
        return delivered;
      } else {
        if (queued == 0) {
          // Woken with nothing queued: a hang-up, or a read will tell what happened.
          if (wake.hungUp && !wake.readable) {
            error = ErrorNoDevice();
            operation = SerialOperation::EventWait;
          }
          queued = 1;
        }
        if (error == 0) {
          chunk.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(queued) + 1]);
          if (!chunk) return delivered;
          chunk[static_cast<std::size_t>(queued)] = 0;
          got = ReadSome(handle, chunk.get(), static_cast<std::size_t>(queued));
          if (got == 0) error = ErrorNoDevice();  // end of file after readiness: hung up
          if (got < 0) error = static_cast<int>(-got);
        }
      }
    }
    firstRound = false;
    if (error != 0) {
      const ErrorClass kind = ClassifyError(error);
      if (kind == ErrorClass::Retry) continue;
      if (kind != ErrorClass::WouldBlock) Fail(operation, error);
      return delivered;
    }
    bytesRead_ += static_cast<std::uint64_t>(got);
    // The lock is not held: the UI thread may need it to answer.
    handOver_.bytes = std::move(chunk);
    const std::span<const std::uint8_t> bytes(handOver_.bytes.get(), static_cast<std::size_t>(got));
    handOver_.handled = ui_.InvokeLater([this, bytes, port = portNumber_] { onChunk_(bytes, port); });
    delivered += static_cast<std::size_t>(got);
  }
  return delivered;
}

void CSerialPort::FinishHandOver() {
  if (handOver_.handled.valid()) handOver_.handled.wait();
  handOver_.handled = {};
  handOver_.bytes.reset();
}

void CSerialPort::WritePending() {
  std::array<std::uint8_t, kWriteBufferSize> bytes;
  std::size_t count;
  std::uint64_t id;
  {
    std::lock_guard lock(writeLock_);
    writeEvent_->Reset();
    if (!writeBuffer_) return;
    count = writeLength_;
    std::memcpy(bytes.data(), writeBuffer_.get(), count);
    id = std::exchange(writeId_, 0);
  }
  // However it ends below, the request is over then.
  struct Finish {
    CSerialPort* port;
    std::uint64_t id;
    ~Finish() { port->FinishWrite(id); }
  } finish{this, id};
  int error = 0;
  bool started = false;  // bytes went out, or the write had to wait: it is under way
  {
    std::lock_guard lock(portLock_);
    const int handle = handle_.load();
    if (handle < 0) return;  // closed or dropped: the request fails silently
    // Whatever is still queued from the previous write is discarded.
    Purge(handle, false, true);
    const Clock::time_point deadline = Clock::now() + TransmitBound(count, baudRate_);
    std::size_t sent = 0;
    while (sent < count && error == 0) {
      const long n = WriteSome(handle, bytes.data() + sent, count - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        started = true;
        continue;
      }
      const int code = n < 0 ? static_cast<int>(-n) : 0;
      const ErrorClass kind = code == 0 ? ErrorClass::WouldBlock : ClassifyError(code);
      if (kind == ErrorClass::Retry) continue;
      if (kind != ErrorClass::WouldBlock) {
        error = code;
        break;
      }
      started = true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 ||
          !WaitForOutputRoom(*shutdownEvent_, handle, static_cast<int>(left.count())))
        break;  // time is up or shutdown: the rest is dropped
    }
    if (error == 0 && sent == count) WaitForOutputSent(handle, deadline);
  }
  if (error == 0) return;
  if (started && ClassifyError(error) == ErrorClass::Other)
    ReportApiFailure("GetOverlappedResults() in WriteFile()", error);
  else
    Fail(SerialOperation::Write, error);
}

void CSerialPort::WaitForOutputSent(int handle, Clock::time_point deadline) {
  while (OutputQueued(handle) > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    if (WaitForShutdown(*shutdownEvent_,
                        std::min<int>(kOutputPollMs, static_cast<int>(left.count()))))
      return;
  }
}

}  // namespace orvane
