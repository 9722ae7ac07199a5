#pragma once
// The receive decoders and the builder, with what they produce collected: what the tests of
// this folder drive. No event loop and no thread: bytes in, records out.

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/ExchangeState.h"
#include "core/protocol/Frame68Decoder.h"
#include "core/protocol/Nmea0183.h"
#include "core/protocol/TextDecoder.h"

namespace orvane {

inline void PrintTo(const Decoded68& d, std::ostream* os) {
  static const char* const kKinds[] = {"Reading", "Foreign", "BadSum", "Reply", "Abandoned"};
  *os << "{" << kKinds[static_cast<int>(d.kind)];
  const AttitudeReading& r = d.angles.reading;
  if (d.kind == Decoded68::Kind::Reading)
    *os << " roll " << r.roll << " pitch " << r.pitch << " yaw " << r.yaw
        << (d.angles.status ? " with status" : "");
  if (d.kind == Decoded68::Kind::Foreign) *os << " address " << int{d.address};
  if (d.kind == Decoded68::Kind::Reply)
    *os << " length " << int{d.reply.length} << " address " << int{d.reply.address} << " command "
        << int{d.reply.command} << " data " << int{d.reply.data[0]} << "," << int{d.reply.data[1]}
        << " sum " << (d.reply.sumOk ? "right" : "wrong")
        << (d.reply.carriesValue ? ", a value" : "");
  *os << "}";
}

inline void PrintTo(const DecodedText& d, std::ostream* os) {
  static const char* const kKinds[] = {"Reading", "NotANumber", "Reply", "FailedCheck"};
  *os << "{" << kKinds[static_cast<int>(d.kind)] << " yaw " << d.angles.yaw << " pitch "
      << d.angles.pitch << " roll " << d.angles.roll << "}";
}

}  // namespace orvane

namespace orvane::test {

inline std::span<const std::uint8_t> Bytes(std::string_view chunk) {
  return {reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()};
}

class ProtocolHarness {
 public:
  /// One chunk through the 68 decoder: every frame it ends is kept, in order.
  void Rx68(std::string_view chunk) {
    auto bytes = Bytes(chunk);
    while (const auto decoded = frame68.Next(bytes, context, log)) frames.push_back(*decoded);
  }
  /// One chunk through the text decoder.
  void RxText(std::string_view chunk) {
    auto bytes = Bytes(chunk);
    while (const auto decoded = text.Next(bytes, log)) sentences.push_back(*decoded);
  }

  Frame68Context context;  // model 0, address 0
  CFrame68Decoder frame68;
  CTextDecoder text;
  std::string log;  // the traffic text both decoders wrote
  std::vector<Decoded68> frames;
  std::vector<DecodedText> sentences;

  ExchangeState state;  // the address and model the builder reads
  std::vector<std::string> transmitted;  // the messages the builder handed over, as bytes
  CNMEA0183 codec{state, [this](const TxBuffer& buffer, std::intptr_t) {
                    transmitted.emplace_back(reinterpret_cast<const char*>(buffer.bytes.data()),
                                             buffer.length);
                  }};
};

}  // namespace orvane::test
