// What a scan hears: arbitrary bytes, as garbage from a wrong speed or a noisy line brings
// them, through the scan's decoder and its weighing. The same bytes whole and one at a time
// must be heard alike, and nothing heard may claim more than the bytes hold.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/device/ModuleScan.h"

using namespace orvane;

namespace {

std::vector<HeardMessage> Hear(const std::uint8_t* data, std::size_t size, std::size_t chunk) {
  CScanDecoder decoder;
  std::vector<HeardMessage> heard;
  for (std::size_t at = 0; at < size; at += chunk) {
    const std::size_t n = size - at < chunk ? size - at : chunk;
    const std::vector<std::uint8_t> copy(data + at, data + at + n);  // ASan sees overreads
    decoder.Feed(copy);
    for (const HeardMessage& m : decoder.Take()) heard.push_back(m);
  }
  return heard;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 16 + 1;
  const std::vector<HeardMessage> whole = Hear(data + 1, size - 1, size);
  if (Hear(data + 1, size - 1, chunk) != whole || Hear(data + 1, size - 1, 1) != whole)
    __builtin_trap();
  // The shortest message is a 5-byte frame or a 4-byte sentence ("$*00"-like): no more
  // messages than that many bytes allow.
  if (whole.size() > size / 4 + 1) __builtin_trap();

  CScanEvidence evidence;
  for (const HeardMessage& m : whole) {
    if (m.kind != HeardMessage::Kind::Sentence && (m.address < 0 || m.address > 255)) __builtin_trap();
    evidence.Add(m);
  }
  const ScanLine line{9600, 'N'};
  if (const auto found = evidence.Streaming(line)) {
    if (found->protocol == ProtocolKind::Frame68 && (found->address < 0 || found->address > 255))
      __builtin_trap();
  }
  while (const auto address = evidence.TakeReply()) {
    if (*address < 0 || *address > 255) __builtin_trap();
  }
  return 0;
}
