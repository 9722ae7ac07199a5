// The 68 receive path with arbitrary bytes in arbitrary chunks. Each step of the script is a
// control byte: its low bits choose the chunk size, a set bit changes the model, the address,
// the send path's state or runs a text chunk in between (a protocol change mid-frame).

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "core/protocol/ExchangeState.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"
#include "core/protocol/ReceivePaths.h"

using namespace orvane;

namespace {

void CheckInvariants(const ExchangeState& state, const CReceivePaths& paths) {
  if (state.rxState > RxState::TimedOut) __builtin_trap();
  if (paths.missCount < 0 || paths.goodFrameCount < 0) __builtin_trap();
}

struct Run {
  std::string log;
  AttitudeReading reading;
  DisplayTexts texts;
  int good, miss;
};

// The same bytes whole and one at a time must leave the same state behind.
Run RunChunked(const std::uint8_t* data, std::size_t size, std::size_t chunk, DeviceModel model,
               std::uint8_t address) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  CUiThread ui(loop);
  ExchangeState state;
  state.deviceModel = model;
  state.deviceAddress = address;
  CReceiveEvents events;
  CReceivePaths paths(state, ui, events);
  for (std::size_t at = 0; at < size; at += chunk) {
    std::vector<std::uint8_t> copy(data + at, data + std::min(size, at + chunk));
    paths.OnRx68(copy.data(), copy.size());
    while (loop.PumpOnce()) {
    }
  }
  return {state.trafficLog, state.attitudeReading, state.displayTexts, paths.goodFrameCount,
          paths.missCount};
}

void CheckChunkingInvariance(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const DeviceModel model = data[0] % kModelCount;
  const Run whole = RunChunked(data + 2, size - 2, size, model, data[1]);
  const Run bytewise = RunChunked(data + 2, size - 2, 1, model, data[1]);
  if (whole.log != bytewise.log || !(whole.reading == bytewise.reading) ||
      whole.texts.roll != bytewise.texts.roll || whole.texts.declination != bytewise.texts.declination ||
      whole.good != bytewise.good || whole.miss != bytewise.miss)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckChunkingInvariance(data, size);

  CManualClock clock;
  CCoreEventLoop loop(clock);
  CUiThread ui(loop);
  ExchangeState state;
  CReceiveEvents events;
  CReceivePaths paths(state, ui, events);
  ui.SetHandler([](UiMessage, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });

  fuzz::FuzzInput in(data, size);
  state.deviceModel = in.Byte() % 16;  // 14 and 15 test the guard for unknown models
  state.deviceAddress = in.Byte();
  while (!in.Empty()) {
    const std::uint8_t control = in.Byte();
    if (control & 0x80) state.deviceModel = in.Byte() % kModelCount;
    if (control & 0x40) state.deviceAddress = in.Byte();
    if ((control & 0x30) == 0x30) state.rxState = static_cast<RxState>(in.Byte() % 6);  // transmission or timeout
    const std::uint8_t* chunk = nullptr;
    const std::size_t n = in.Take((control & 0x0F) * 3 + 1, &chunk);
    // Copy, so reading past the chunk shows up under AddressSanitizer.
    std::vector<std::uint8_t> copy(chunk, chunk + n);
    if ((control & 0x30) == 0x10) paths.OnRxText(copy.data(), copy.size());
    else paths.OnRx68(copy.data(), copy.size());
    while (loop.PumpOnce()) {
    }
    CheckInvariants(state, paths);
    if (state.trafficLog.size() > (1u << 16)) state.trafficLog.clear();  // the flush timer
  }
  return 0;
}
