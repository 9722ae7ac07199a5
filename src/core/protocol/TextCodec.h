#pragma once
// The text protocol: "$" data sentences and "#" replies from the module, "#" commands and
// "$PSILSET" sentences to it. Every sentence ends "*hh" CR LF, hh being the exclusive-or of
// the characters between the leading "$"/"#" and the "*". Pure functions.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/protocol/ProtocolTypes.h"

namespace orvane {

// Command templates: a complete sentence without CR LF. The character after "=" is a
// placeholder for the value; the checksum after "*" is recomputed.
inline constexpr std::string_view kTextStartCal = "#F33.4=0*51";  // 0 horiz., 1 up, 2 down
inline constexpr std::string_view kTextSaveCal = "#F2FE.2=1*67";  // 1 horiz., 2 up, 3 down
inline constexpr std::string_view kTextCalFollowUp = "#F33.6=1*52";  // after baud / install mode
inline constexpr std::string_view kTextSetBaud = "#BA4H=8T*2E";  // rate in units of 600 bit/s
inline constexpr std::string_view kTextSetFrequency = "#BAD=0*4A";  // frequency list index
inline constexpr std::string_view kTextInstallHorizontal = "$PSILSET,S,1*26";  // list index 0
inline constexpr std::string_view kTextInstallOther = "$PSILSET,S,2*25";       // other indexes

/// Data fields are read up to this many characters.
inline constexpr std::size_t kMaxFieldChars = 9;

/// The value inserted by a template: high byte the first character, low byte the second.
/// A high byte of '0' (0x30) or less means a single character, the low byte.
inline constexpr std::uint16_t TextValue(char first, char second) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(first) << 8 |
                                    static_cast<std::uint8_t>(second));
}
inline constexpr std::uint16_t TextValue(char single) { return TextValue('\0', single); }

/// A number 0 … 99 as one or two decimal digits ("4", "11").
inline constexpr std::uint16_t TextValueOfNumber(int n) {
  return TextValue(static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10));
}

/// Writes the command: the template up to its "*" with the value in place of the character
/// after "=", then "*", the checksum as two upper-case hexadecimal digits, CR LF.
/// False (and `out` untouched) when the message would not fit the 255-byte transmit length.
bool BuildTextCommand(TxBuffer& out, std::string_view textTemplate, std::uint16_t value);

struct TextCommand {
  std::string_view textTemplate;
  std::uint16_t value = 0;
};

/// The fixed text command of a kind (3, 5, 6, 7, 8, 9, 13); empty for the others.
std::optional<TextCommand> TextQueryCommand(CommandKind kind);

// $X,12.5,A,-3.25,B,180.1,C*11  — checksum 0x11 over "X,12.5,…,C"
/// The checksum check of a received sentence (from its "$" or "#", ending at or before
/// its CR). The exclusive-or runs from the second character to the first "*"; the two
/// characters after the "*" are hexadecimal digits of either case, and any other character
/// counts with its code. Fails without a "*" before the CR or without two characters after it.
bool TextChecksumOk(std::span<const std::uint8_t> sentence);

struct TextAngles {
  float yaw = 0, pitch = 0, roll = 0;
  bool operator==(const TextAngles&) const = default;
};

// $X,12.5,A,-3.25,B,180.1,C*11 → yaw 12.5, pitch -3.25, roll 180.1
/// Fields 1, 3 and 5 after the sentence name (whatever the name and the fields between),
/// each cut to kMaxFieldChars and read as a leading number in single precision; a missing
/// or empty field gives 0. Fields end at a comma, the "*" or the CR.
TextAngles ParseDataSentence(std::span<const std::uint8_t> sentence);

}  // namespace orvane
