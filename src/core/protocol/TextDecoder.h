#pragma once
// The receive decoder of the text protocol. Like the 68 decoder it walks the received bytes
// one at a time, its state surviving between chunks, and says what each sentence was; every
// byte goes into the traffic text as the character itself, a sentence after "Rx: ".
//
// "$" data sentence or "#" reply → complete at CR.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/protocol/ProtocolTypes.h"
#include "core/protocol/TextCodec.h"

namespace orvane {

/// How a sentence ended.
struct DecodedText {
  enum class Kind {
    Reading,      // a "$" sentence with a right sum
    NotANumber,   // a "$" sentence with a right sum whose angles read as nan or inf
    Reply,        // a "#" sentence with a right sum: an acknowledgement
    FailedCheck,  // a sentence with a wrong or missing sum
  };
  Kind kind = Kind::FailedCheck;
  TextAngles angles;  // Reading
  bool operator==(const DecodedText&) const = default;
};

// $X,12.5,A,-3.25,B,180.1,C*11  — a reading: yaw 12.5, pitch -3.25, roll 180.1
// #OK*04                        — a reply
class CTextDecoder {
 public:
  /// Walks `bytes` from their start until a sentence ends at its CR, and returns how;
  /// `bytes` is left holding what follows. Nothing once `bytes` is used up. The traffic
  /// text of the bytes walked is appended to `log`.
  std::optional<DecodedText> Next(std::span<const std::uint8_t>& bytes, std::string& log);

  /// Between sentences again: the sentence begun, if any, is forgotten.
  void Reset() { inSentence_ = false; }
  bool InSentence() const { return inSentence_; }

 private:
  DecodedText Complete() const;

  bool inSentence_ = false;
  bool reply_ = false;  // the sentence began with "#"
  RxFrame sentence_;  // from its "$" or "#"; the 8-bit count keeps an overlong one in bounds
};

}  // namespace orvane
