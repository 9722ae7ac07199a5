// The text receive decoder with arbitrary bytes in arbitrary chunks, a sentence cut off now
// and then; plus the text codec's own functions on the same bytes.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "core/protocol/NumberText.h"
#include "core/protocol/TextCodec.h"
#include "core/protocol/TextDecoder.h"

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

struct Run {
  std::vector<DecodedText> sentences;
  std::string log;
};

Run RunChunked(const std::uint8_t* data, std::size_t size, std::size_t chunk) {
  CTextDecoder decoder;
  Run run;
  for (std::size_t at = 0; at < size; at += chunk) {
    const std::vector<std::uint8_t> copy(data + at, data + std::min(size, at + chunk));
    std::span<const std::uint8_t> bytes(copy);
    while (const auto decoded = decoder.Next(bytes, run.log)) run.sentences.push_back(*decoded);
    if (!bytes.empty()) __builtin_trap();
  }
  return run;
}

// The same bytes whole and one at a time must be decoded alike (nan compares unequal, so the
// kinds and the log are compared), and every byte is in the log.
void CheckChunkingInvariance(const std::uint8_t* data, std::size_t size) {
  const Run whole = RunChunked(data, size, size == 0 ? 1 : size);
  const Run bytewise = RunChunked(data, size, 1);
  if (whole.log != bytewise.log || whole.sentences.size() != bytewise.sentences.size())
    __builtin_trap();
  for (std::size_t i = 0; i < whole.sentences.size(); ++i)
    if (whole.sentences[i].kind != bytewise.sentences[i].kind) __builtin_trap();
  if (whole.log.size() < size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CodecFunctions(data, size);
  CheckChunkingInvariance(data, size);

  CTextDecoder decoder;
  std::string log;
  fuzz::FuzzInput in(data, size);
  while (!in.Empty()) {
    const std::uint8_t control = in.Byte();
    if ((control & 0x30) == 0x30) decoder.Reset();
    const std::uint8_t* chunk = nullptr;
    const std::size_t n = in.Take((control & 0x0F) * 5 + 1, &chunk);
    const std::vector<std::uint8_t> copy(chunk, chunk + n);
    std::span<const std::uint8_t> bytes(copy);
    while (decoder.Next(bytes, log)) {
    }
    if (!bytes.empty()) __builtin_trap();
    if (log.size() > (1u << 16)) log.clear();
  }
  return 0;
}
