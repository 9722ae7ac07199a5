#pragma once
// The module's side of the wire: building the frames and sentences a module sends and
// splitting what it receives into frames and sentences. Bytes are held in std::string.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::sim {

// 68 frames: 68, length (= data bytes + 4), address, command, data, sum of length..data.
std::uint8_t Sum68(std::string_view bytes);
std::string Frame68(std::uint8_t address, std::uint8_t command, std::string_view data = {});

/// Three packed-decimal bytes: sign nibble (1 negative), then hundreds … hundredths.
/// Values beyond ±999.99 are clamped.
std::string BcdAngle(double degrees);
/// Two packed-decimal bytes: sign nibble, tens, units, tenths. Beyond ±99.9 is clamped.
std::string BcdDeclination(double degrees);
double DecodeDeclination(std::uint8_t high, std::uint8_t low);

// Text sentences: lead ('$' or '#'), body, '*', XOR of the body in two upper-case hex
// digits, CR LF.
std::uint8_t XorSum(std::string_view body);
std::string Sentence(char lead, std::string_view body);
/// "12.50", "-3.25": two decimals, independent of the locale.
std::string Fixed2(double value);

/// One complete message received by the module.
struct WireMessage {
  enum class Kind { Frame68, Text };
  Kind kind = Kind::Frame68;
  std::string bytes;  // the whole frame, or the sentence without CR LF
  bool checksumOk = false;
};

/// Splits a byte stream into 68 frames and '#'/'$' sentences; other bytes are skipped.
class CWireSplitter {
 public:
  /// Longest sentence accepted; longer ones are dropped.
  static constexpr std::size_t kMaxSentence = 120;

  std::optional<WireMessage> Feed(std::uint8_t byte);

 private:
  enum class State { Idle, Frame, Text };
  State state_ = State::Idle;
  std::string partial_;
};

}  // namespace orvane::sim
