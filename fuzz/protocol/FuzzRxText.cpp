// The text receive path with arbitrary bytes in arbitrary chunks, switching to the 68 path
// now and then; plus the text codec's own functions on the same bytes.

#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "core/protocol/ExchangeState.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"
#include "core/protocol/NumberText.h"
#include "core/protocol/ReceivePaths.h"
#include "core/protocol/TextCodec.h"

using namespace orvane;

namespace {

// The codec functions alone: they must stay inside the bytes given.
void CodecFunctions(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> copy(data, data + size);
  const std::span<const std::uint8_t> bytes(copy.data(), copy.size());
  (void)TextChecksumOk(bytes);
  (void)ParseDataSentence(bytes);
  const std::string_view text(reinterpret_cast<const char*>(copy.data()), copy.size());
  (void)ParseLeadingNumber(text);
  const double v = ParseLeadingNumber(text.substr(0, kMaxFieldChars));
  (void)FormatAngle(v);

  TxBuffer out;
  const std::uint16_t value = size >= 2 ? static_cast<std::uint16_t>(data[0] << 8 | data[1]) : 0;
  if (BuildTextCommand(out, text, value)) {
    // What we build, our own check accepts, unless the template or value put a CR or a "*"
    // where the check stops early.
    const std::size_t length = out.length;
    if (length < 5 || out.bytes[length - 5] != '*' || out.bytes[length - 1] != '\n')
      __builtin_trap();
    bool clean = out.bytes[0] != '*';
    for (std::size_t i = 0; i < length - 5; ++i)
      if (out.bytes[i] == '\r' || (i > 0 && out.bytes[i] == '*')) clean = false;
    if (clean && !TextChecksumOk({out.bytes.data(), length})) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CodecFunctions(data, size);

  CManualClock clock;
  CCoreEventLoop loop(clock);
  CUiThread ui(loop);
  ExchangeState state;
  state.protocolKind = ProtocolKind::Text;
  CReceiveEvents events;
  CReceivePaths paths(state, ui, events);
  ui.SetHandler([](UiMessage, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });

  fuzz::FuzzInput in(data, size);
  state.deviceModel = in.Byte() % kModelCount;
  while (!in.Empty()) {
    const std::uint8_t control = in.Byte();
    if ((control & 0x30) == 0x30) state.rxState = static_cast<RxState>(in.Byte() % 6);
    const std::uint8_t* chunk = nullptr;
    const std::size_t n = in.Take((control & 0x0F) * 5 + 1, &chunk);
    std::vector<std::uint8_t> copy(chunk, chunk + n);
    if ((control & 0xC0) == 0xC0) paths.OnRx68(copy.data(), copy.size());
    else paths.OnRxText(copy.data(), copy.size());
    while (loop.PumpOnce()) {
    }
    if (state.rxState > RxState::TimedOut) __builtin_trap();
    if (state.trafficLog.size() > (1u << 16)) state.trafficLog.clear();
  }
  return 0;
}
