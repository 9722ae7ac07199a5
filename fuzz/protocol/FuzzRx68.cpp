// The 68 receive decoder with arbitrary bytes in arbitrary chunks. Each step of the script is
// a control byte: its low bits choose the chunk size, a set bit changes the model, the
// address or whether a status reply is a value, or cuts the frame begun off (a transmission
// or the reply timeout).

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "core/protocol/Frame68Decoder.h"

using namespace orvane;

namespace {

using Kind = Decoded68::Kind;

/// Every frame the decoder ends from `bytes` in chunks of `chunk`, and its traffic text.
struct Run {
  std::vector<Decoded68> frames;
  std::string log;
};

Run RunChunked(const std::uint8_t* data, std::size_t size, std::size_t chunk,
               const Frame68Context& context) {
  CFrame68Decoder decoder;
  Run run;
  for (std::size_t at = 0; at < size; at += chunk) {
    // Copied, so reading past the chunk shows up under AddressSanitizer.
    const std::vector<std::uint8_t> copy(data + at, data + std::min(size, at + chunk));
    std::span<const std::uint8_t> bytes(copy);
    while (const auto decoded = decoder.Next(bytes, context, run.log)) run.frames.push_back(*decoded);
    if (!bytes.empty()) __builtin_trap();  // nothing is left unread
  }
  return run;
}

// The same bytes whole and one at a time must be decoded alike.
void CheckChunkingInvariance(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  const Frame68Context context{data[0] % 16, data[1], (data[2] & 1) != 0};
  const Run whole = RunChunked(data + 3, size - 3, size, context);
  const Run bytewise = RunChunked(data + 3, size - 3, 1, context);
  if (whole.frames != bytewise.frames || whole.log != bytewise.log) __builtin_trap();
}

// What a frame says must be what its bytes can say, with the context it ended in.
void CheckDecoded(const Decoded68& d, const Frame68Context& context) {
  switch (d.kind) {
    case Kind::Foreign:
      if (d.address == context.address) __builtin_trap();
      break;
    case Kind::Reply: {
      const std::uint8_t length = d.reply.length;
      if (length != kLengthAck && length != kLengthStatus && length != kLengthDeclination &&
          length != kLengthAckWithData)
        __builtin_trap();
      const bool value = length == kLengthDeclination || length == kLengthAckWithData ||
                         (length == kLengthStatus && (d.reply.data[0] != 0 || context.statusIsValue));
      if (d.reply.carriesValue != value) __builtin_trap();
      break;
    }
    case Kind::Reading:
    case Kind::BadSum:
    case Kind::Abandoned:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckChunkingInvariance(data, size);

  CFrame68Decoder decoder;
  Frame68Context context;
  std::string log;
  fuzz::FuzzInput in(data, size);
  context.model = in.Byte() % 16;  // 14 and 15 test the guard for unknown models
  context.address = in.Byte();
  while (!in.Empty()) {
    const std::uint8_t control = in.Byte();
    if (control & 0x80) context.model = in.Byte() % kModelCount;
    if (control & 0x40) context.address = in.Byte();
    if ((control & 0x30) == 0x10) context.statusIsValue = !context.statusIsValue;
    if ((control & 0x30) == 0x30) decoder.Reset();
    const std::uint8_t* chunk = nullptr;
    const std::size_t n = in.Take((control & 0x0F) * 3 + 1, &chunk);
    const std::vector<std::uint8_t> copy(chunk, chunk + n);
    std::span<const std::uint8_t> bytes(copy);
    while (true) {
      const std::size_t before = bytes.size();
      const auto decoded = decoder.Next(bytes, context, log);
      if (!decoded) break;
      if (bytes.size() >= before) __builtin_trap();  // each frame ends on a byte of its own
      CheckDecoded(*decoded, context);
    }
    if (!bytes.empty()) __builtin_trap();
    if (log.size() > (1u << 16)) log.clear();  // the flush timer
  }
  return 0;
}
