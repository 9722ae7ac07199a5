#pragma once
// How received bytes are written into the traffic log: a message starts "Rx: ", a 68 byte is
// two lower-case hexadecimal digits and a space ("%02x "), a text byte is the character
// itself. The text is staged here and appended to the log in one piece when the stage fills
// and when the writer goes, so a byte costs a copy, not a string append.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr std::string_view kRxPrefix = "Rx: ";
inline constexpr std::string_view kLineEnd = "\r\n";

namespace traffic_detail {
// "%02x " of every byte value, three characters each.
constexpr std::array<char, 256 * 3> MakeHexTable() {
  constexpr char digits[] = "0123456789abcdef";
  std::array<char, 256 * 3> table{};
  for (int b = 0; b < 256; ++b) {
    table[static_cast<std::size_t>(b * 3)] = digits[b >> 4];
    table[static_cast<std::size_t>(b * 3 + 1)] = digits[b & 0x0F];
    table[static_cast<std::size_t>(b * 3 + 2)] = ' ';
  }
  return table;
}
inline constexpr auto kHexTable = MakeHexTable();
}  // namespace traffic_detail

class CTrafficText {
 public:
  /// Appends to `log`, which must outlive this writer.
  explicit CTrafficText(std::string& log) : log_(log) {}
  ~CTrafficText() { Flush(); }
  CTrafficText(const CTrafficText&) = delete;
  CTrafficText& operator=(const CTrafficText&) = delete;

  void Add(char c) {
    if (length_ == kStageSize) Flush();
    stage_[length_++] = c;
  }
  void Add(std::string_view text);
  void AddHex(std::uint8_t b) {
    if (length_ + 3 > kStageSize) Flush();
    const char* hex = &traffic_detail::kHexTable[std::size_t{b} * 3];
    stage_[length_] = hex[0];
    stage_[length_ + 1] = hex[1];
    stage_[length_ + 2] = hex[2];
    length_ += 3;
  }
  /// Moves what is staged into the log.
  void Flush() {
    log_.append(stage_, length_);
    length_ = 0;
  }

 private:
  static constexpr std::size_t kStageSize = 512;
  std::string& log_;
  char stage_[kStageSize];  // only the first length_ characters are ever read
  std::size_t length_ = 0;
};

}  // namespace orvane
