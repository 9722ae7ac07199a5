/*
 * Narrows the INI store to the single "Config" section and applies a fixed value length on both
 * sides. Reads cut a value to fit a buffer, and writes refuse anything longer than a read could
 * return.
 */
#include "core/settings/IniFile.h"

#include <charconv>

namespace orvane {

std::string CIniFile::ReadString(std::string_view key, std::string_view fallback,
                                 std::size_t bufferSize) const {
  std::string value = store_.ReadString(kSection, key, fallback);
  // bufferSize 0 keeps nothing; bufferSize 4 keeps 3 bytes, so "CHINESE" reads as "CHI".
  const std::size_t limit = bufferSize == 0 ? 0 : bufferSize - 1;
  if (value.size() > limit) value.resize(limit);
  return value;
}

int CIniFile::ReadInt(std::string_view key, int fallback) const {
  return store_.ReadInt(kSection, key, fallback);
}

bool CIniFile::WriteString(std::string_view key, std::string_view text) {
  // A longer value would read back cut short; keep the old one instead.
  if (text.size() > kMaxValueLength - 1) return false;
  return store_.WriteString(kSection, key, text);
}

bool CIniFile::WriteInt(std::string_view key, int value) {
  char digits[16];
  // 16 characters hold any int, "-2147483648" being 11, so to_chars cannot fail here and ptr marks
  // the end of the digits.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return WriteString(key, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

}  // namespace orvane
