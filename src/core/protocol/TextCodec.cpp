/*
 * Turns command templates into outgoing text messages and checks and reads incoming sentences.
 * BuildTextCommand copies a template up to its "*", puts the value where the placeholder was, and
 * appends the exclusive-or checksum and CR LF. TextChecksumOk and ParseDataSentence both work only
 * on the part before the first CR, which BeforeCr finds. TextQueryCommand maps the calibration
 * command kinds to a template and a fixed value.
 */
#include "core/protocol/TextCodec.h"

#include <algorithm>

#include "core/protocol/NumberText.h"

namespace orvane {
namespace {

constexpr std::uint8_t kCarriageReturn = '\r';
constexpr std::uint8_t kLineFeed = '\n';
constexpr std::uint8_t kChecksumMark = '*';
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The sentence up to (not including) its first CR.
std::span<const std::uint8_t> BeforeCr(std::span<const std::uint8_t> sentence) {
  const auto cr = std::find(sentence.begin(), sentence.end(), kCarriageReturn);
  return sentence.first(static_cast<std::size_t>(cr - sentence.begin()));
}

unsigned HexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10u;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10u;
  return c;  // not a digit: counts with its code
}

}  // namespace

bool BuildTextCommand(TxBuffer& out, std::string_view textTemplate, std::uint16_t value) {
  TxBuffer built;
  std::size_t pos = 0;
  // put keeps going once the limit is reached, only clearing `fits`, so an overlong message is
  // reported as failed and `out` is left unchanged.
  constexpr std::size_t kCapacity = 255;  // the transmit length is one byte
  bool fits = true;
  auto put = [&](std::uint8_t c) {
    if (pos < kCapacity) built.bytes[pos++] = c;
    else fits = false;
  };

  for (std::size_t i = 0; i < textTemplate.size() && textTemplate[i] != '*'; ++i) {
    put(static_cast<std::uint8_t>(textTemplate[i]));
    if (textTemplate[i] != '=') continue;
    const auto high = static_cast<std::uint8_t>(value >> 8);
    // A high byte above '0' is written as a first character. TextValueOfNumber(11) gives '1','1'
    // and writes "11"; TextValueOfNumber(4) has high '0', which is skipped, so only "4" is
    // written.
    if (high > '0') put(high);
    put(static_cast<std::uint8_t>(value & 0xFF));
    // For "#BAD=0*4A" with value '5' this writes "#BAD=5": the template's '0' is skipped and the
    // loop stops at "*". An "=" directly before "*" has no placeholder, so nothing is skipped.
    if (i + 1 < textTemplate.size() && textTemplate[i + 1] != '*') ++i;  // the placeholder
  }
  std::uint8_t sum = 0;
  // The sum starts at index 1, leaving out the leading "$" or "#".
  for (std::size_t i = 1; i < pos; ++i) sum ^= built.bytes[i];
  put(kChecksumMark);
  // Always two digits: the module, like our own check, reads two characters after "*".
  put(static_cast<std::uint8_t>(kHexDigits[sum >> 4]));
  put(static_cast<std::uint8_t>(kHexDigits[sum & 0x0F]));
  put(kCarriageReturn);
  put(kLineFeed);
  if (!fits) return false;
  built.length = static_cast<std::uint8_t>(pos);
  out = built;
  return true;
}

std::optional<TextCommand> TextQueryCommand(CommandKind kind) {
  switch (kind) {
    case CommandKind::StartHorizontalCal: return TextCommand{kTextStartCal, TextValue('0')};
    case CommandKind::SaveHorizontalCal: return TextCommand{kTextSaveCal, TextValue('1')};
    case CommandKind::StartUpwardCal: return TextCommand{kTextStartCal, TextValue('1')};
    case CommandKind::SaveUpwardCal: return TextCommand{kTextSaveCal, TextValue('2')};
    case CommandKind::StartDownwardCal: return TextCommand{kTextStartCal, TextValue('2')};
    case CommandKind::SaveDownwardCal: return TextCommand{kTextSaveCal, TextValue('3')};
    case CommandKind::TextCalFollowUp: return TextCommand{kTextCalFollowUp, TextValue('1')};
    default: return std::nullopt;
  }
}

bool TextChecksumOk(std::span<const std::uint8_t> sentence) {
  const auto line = BeforeCr(sentence);
  if (line.size() < 2) return false;
  // The search starts after the first character, so a "*" there does not count.
  const auto star = std::find(line.begin() + 1, line.end(), kChecksumMark);
  if (star == line.end()) return false;
  const auto at = static_cast<std::size_t>(star - line.begin());
  // The digits are read from the received bytes, the CR included, never beyond them.
  if (at + 2 >= sentence.size()) return false;

  std::uint8_t sum = 0;
  for (auto it = line.begin() + 1; it != star; ++it) sum ^= *it;
  // The mask keeps the value within a byte, since a non-digit character counts with its full code
  // and can push the sum past 255.
  const unsigned stated = (HexValue(sentence[at + 1]) * 16 + HexValue(sentence[at + 2])) & 0xFF;
  return stated == sum;
}

TextAngles ParseDataSentence(std::span<const std::uint8_t> sentence) {
  auto line = BeforeCr(sentence);
  // Without a "*", find returns the end of the line, so the whole line before the CR is kept.
  if (!line.empty()) {
    const auto star = std::find(line.begin() + 1, line.end(), kChecksumMark);
    line = line.first(static_cast<std::size_t>(star - line.begin()));
  }
  const std::string_view text(reinterpret_cast<const char*>(line.data()), line.size());

  // fields[k] is the text after the k-th comma (1-based), up to the next comma.
  std::string_view fields[6];
  // The text before the first comma, the sentence name, is never read. Only fields 1 to 5 are
  // split out, and any field not found stays empty, which reads as 0.
  std::size_t comma = text.find(',');
  for (int k = 1; k <= 5 && comma != std::string_view::npos; ++k) {
    const std::size_t next = text.find(',', comma + 1);
    const std::size_t end = next == std::string_view::npos ? text.size() : next;
    fields[k] = text.substr(comma + 1, end - comma - 1);
    comma = next;
  }
  auto value = [&](int k) {
    return static_cast<float>(ParseLeadingNumber(fields[k].substr(0, kMaxFieldChars)));
  };
  // TextAngles takes yaw, pitch, roll in that order, so fields 1, 3 and 5 become yaw, pitch and
  // roll.
  return TextAngles{value(1), value(3), value(5)};
}

}  // namespace orvane
