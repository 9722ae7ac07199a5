/*
 * Builds the bytes a simulated module sends and splits incoming bytes back into messages. A binary
 * frame starts with 0x68 and holds a length byte, an address, a command and data, and it ends in
 * an 8-bit sum of those bytes; the length counts every byte after the 0x68. A text sentence
 * carries an XOR checksum of its body as two hex digits. CWireSplitter is a three-state machine
 * fed one byte at a time: it keeps the partial message and returns it, together with its checksum
 * verdict, once the message is complete.
 */
#include "SimWire.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvane::sim {

std::uint8_t Sum68(std::string_view bytes) {
  unsigned sum = 0;
  // Summed in unsigned and cut to the low 8 bits: 0xFF plus 0x02 gives 0x01.
  for (unsigned char b : bytes) sum += b;
  return static_cast<std::uint8_t>(sum);
}

std::string Frame68(std::uint8_t address, std::uint8_t command, std::string_view data) {
  std::string frame;
  frame.push_back('\x68');
  // With no data the length is 4 and the frame has 5 bytes: 68, 04, address, command, sum.
  frame.push_back(static_cast<char>(data.size() + 4));
  frame.push_back(static_cast<char>(address));
  frame.push_back(static_cast<char>(command));
  frame.append(data);
  frame.push_back(static_cast<char>(Sum68(std::string_view(frame).substr(1))));
  return frame;
}

std::string BcdAngle(double degrees) {
  // Works in hundredths, capped at 99999: -12.34 gives 1234, so the bytes are 0x10 0x12 0x34.
  const long v = std::min(std::lround(std::fabs(degrees) * 100), 99999L);
  // The sign is set only when the rounded value is nonzero, so -0.001 encodes as plain zero.
  const int sign = degrees < 0 && v != 0 ? 1 : 0;
  std::string out(3, '\0');
  out[0] = static_cast<char>(sign << 4 | (v / 10000) % 10);
  out[1] = static_cast<char>((v / 1000) % 10 << 4 | (v / 100) % 10);
  out[2] = static_cast<char>((v / 10) % 10 << 4 | v % 10);
  return out;
}

std::string BcdDeclination(double degrees) {
  // Works in tenths, capped at 999: 5.0 gives 50, so the bytes are 0x00 0x50, and -5.0 gives 0x10
  // 0x50.
  const long v = std::min(std::lround(std::fabs(degrees) * 10), 999L);
  const int sign = degrees < 0 && v != 0 ? 1 : 0;
  std::string out(2, '\0');
  out[0] = static_cast<char>(sign << 4 | (v / 100) % 10);
  out[1] = static_cast<char>((v / 10) % 10 << 4 | v % 10);
  return out;
}

double DecodeDeclination(std::uint8_t high, std::uint8_t low) {
  // This is the inverse of BcdDeclination: any nonzero upper nibble of high means negative, so
  // 0x10 0x50 decodes to -5.0.
  const double value = (high & 15) * 10 + (low >> 4) + (low & 15) * 0.1;
  return (high >> 4) != 0 ? -value : value;
}

std::uint8_t XorSum(std::string_view body) {
  std::uint8_t sum = 0;
  for (unsigned char c : body) sum ^= c;
  return sum;
}

std::string Sentence(char lead, std::string_view body) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::uint8_t sum = XorSum(body);
  std::string out(1, lead);
  out.append(body);
  out.push_back('*');
  out.push_back(kHex[sum >> 4]);
  // The high nibble comes first, so a sum of 0x4B is written as "4B".
  out.push_back(kHex[sum & 15]);
  out.append("\r\n");
  return out;
}

std::string Fixed2(double value) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool SentenceChecksumOk(std::string_view sentence) {
  const auto star = sentence.find('*');
  // At least two characters must follow '*'; anything after those two is ignored.
  if (star == std::string_view::npos || star + 3 > sentence.size()) return false;
  const int high = HexValue(sentence[star + 1]), low = HexValue(sentence[star + 2]);
  // The XOR covers everything between the lead character and '*'; both upper-case and lower-case
  // hex digits are accepted.
  return high >= 0 && low >= 0 && XorSum(sentence.substr(1, star - 1)) == (high << 4 | low);
}

}  // namespace

std::optional<WireMessage> CWireSplitter::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::Idle:
      // Bytes outside a message are dropped one at a time until a start byte appears.
      if (byte == 0x68) {
        state_ = State::Frame;
      } else if (byte == '#' || byte == '$') {
        state_ = State::Text;
      } else {
        return std::nullopt;
      }
      partial_.assign(1, static_cast<char>(byte));
      return std::nullopt;
    case State::Frame: {
      partial_.push_back(static_cast<char>(byte));
      // Reached only after the second byte has been added, so partial_[1] is always the length
      // byte here.
      const auto length = static_cast<std::uint8_t>(partial_[1]);
      // A length under 4 has no room for the address, the command and the sum; the bytes taken so
      // far are discarded and are not scanned again.
      if (length < 4) {  // no frame is that short: look for the next start
        state_ = State::Idle;
        return std::nullopt;
      }
      // The frame is complete once it holds length + 1 bytes: a length of 6 means 7 bytes.
      if (partial_.size() < static_cast<std::size_t>(length) + 1) return std::nullopt;
      state_ = State::Idle;
      const std::string_view frame(partial_);
      const bool ok = Sum68(frame.substr(1, length - 1)) == static_cast<std::uint8_t>(frame.back());
      // A frame with a wrong sum is still returned; checksumOk carries the verdict. The next start
      // byte refills the moved-from partial_.
      return WireMessage{WireMessage::Kind::Frame68, std::move(partial_), ok};
    }
    case State::Text:
      // Either CR or LF ends the sentence; the other character of the CR LF pair then arrives in
      // Idle and is skipped.
      if (byte == '\r' || byte == '\n') {
        state_ = State::Idle;
        const bool ok = SentenceChecksumOk(partial_);
        return WireMessage{WireMessage::Kind::Text, std::move(partial_), ok};
      }
      partial_.push_back(static_cast<char>(byte));
      // A sentence longer than kMaxSentence is dropped without a message, and the bytes after it
      // are scanned for a new start.
      if (partial_.size() > kMaxSentence) state_ = State::Idle;
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace orvane::sim
