#pragma once
// The text of an INI file, read and edited in memory the way the Windows profile calls read
// it: "[section]" headers, "key=value" lines, ';' and '#' comment lines, CR LF or LF line
// ends, blanks around names and values ignored, section and key names compared without
// regard to ASCII case. Only the first section of a name counts, and in it the first key of
// a name. Values are bytes (UTF-8 or GBK) passed through unchanged.
//
// An edit changes one key's line, or adds one line (and a header when the section is new);
// every other byte of the text stays as it was.

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class CIniText {
 public:
  CIniText() = default;
  explicit CIniText(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }

  /// The value of `key` in `section`, trimmed of blanks; nullopt when there is no such key.
  /// The view is valid until the next edit.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  /// Sets `key` in `section` to `value`: replaces the value of the existing line, or adds a
  /// "key=value" line after the section's last key, or adds the section at the end.
  /// Returns false, and changes nothing, when the names or the value cannot be stored as one
  /// line (empty or blank-edged names, line breaks, NUL, '=' in a key, a key that would read
  /// as a comment or header, ']' in a section name).
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  static bool IsValidSection(std::string_view section);
  static bool IsValidKey(std::string_view key);
  static bool IsValidValue(std::string_view value);

 private:
  std::string text_;
};

/// The integer of a profile value: an optional sign and the leading decimal digits, 0 when
/// there are none, saturated to the int range. `fallback` when the value is missing or empty.
int ProfileInt(std::optional<std::string_view> value, int fallback);

}  // namespace orvane
