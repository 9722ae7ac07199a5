/*
 * Walks received text bytes one at a time. Every byte is added to the traffic log, and the bytes
 * from a "$" or "#" up to the next CR are collected into sentence_. Complete then classifies the
 * sentence. inSentence_, reply_ and sentence_ keep their values between calls, so a sentence can
 * arrive across several chunks.
 */
#include "core/protocol/TextDecoder.h"

#include <cmath>

#include "core/protocol/TrafficText.h"

namespace orvane {

namespace {

constexpr std::uint8_t kDataStart = '$';
constexpr std::uint8_t kReplyStart = '#';
constexpr std::uint8_t kCarriageReturn = '\r';

}  // namespace

std::optional<DecodedText> CTextDecoder::Next(std::span<const std::uint8_t>& bytes,
                                              std::string& log) {
  CTrafficText text(log);
  while (!bytes.empty()) {
    const std::uint8_t b = bytes.front();
    bytes = bytes.subspan(1);
    // Outside a sentence, a byte that is not a start character is logged as text but not stored.
    if (!inSentence_) {
      if (b == kDataStart || b == kReplyStart) {
        text.Add(kRxPrefix);
        inSentence_ = true;
        reply_ = b == kReplyStart;
        // The count restarts so the start character is stored at index 0, where the checksum and
        // the field parser expect it.
        sentence_.count = 0;
      }
      text.Add(static_cast<char>(b));
      if (inSentence_) sentence_.bytes[sentence_.count++] = b;
      continue;
    }
    text.Add(static_cast<char>(b));
    sentence_.bytes[sentence_.count++] = b;  // 8-bit: wraps to 0 after 255
    if (b != kCarriageReturn) continue;
    inSentence_ = false;
    // Only one sentence is returned per call. Any bytes after the CR stay in `bytes` for the next
    // call.
    return Complete();
  }
  return std::nullopt;
}

DecodedText CTextDecoder::Complete() const {
  const std::span<const std::uint8_t> sentence(sentence_.bytes.data(), sentence_.count);
  DecodedText decoded;
  // A DecodedText left at its default kind is FailedCheck.
  if (!TextChecksumOk(sentence)) return decoded;  // dropped, not counted
  if (reply_) {
    decoded.kind = DecodedText::Kind::Reply;
    return decoded;
  }
  decoded.angles = ParseDataSentence(sentence);
  // "nan" or "inf" read as a number: a bad sentence, not a reading.
  const bool finite = std::isfinite(decoded.angles.roll) && std::isfinite(decoded.angles.pitch) &&
                      std::isfinite(decoded.angles.yaw);
  decoded.kind = finite ? DecodedText::Kind::Reading : DecodedText::Kind::NotANumber;
  return decoded;
}

}  // namespace orvane
