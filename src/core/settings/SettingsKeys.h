#pragma once
// The keys of the settings file (section "Config"), the values a new file is created with,
// and the values read when a key is missing. Defined here once; every reader and writer
// uses these.

#include <string_view>

namespace orvane::settings {

/// A key holding a decimal integer.
struct IntKey {
  std::string_view name;
  int created;  // written when the file is created
  int missing;  // read when the key is absent or empty
};

/// A key holding text. A missing text key reads as `missing`; for MODEL, ADDR and PATH that
/// is empty, which callers treat as "keep the current value".
struct TextKey {
  std::string_view name;
  std::string_view missing;
};

inline constexpr TextKey kLanguage{"LANGUAGE", "CH"};
inline constexpr TextKey kModel{"MODEL", ""};
inline constexpr IntKey kProtocol{"PROTOCOL", 0, 0};
inline constexpr TextKey kAddr{"ADDR", ""};
inline constexpr TextKey kPath{"PATH", ""};
inline constexpr IntKey kCom{"COM", 1, 1};
// A new file selects 9600 (entry 2); a file without the key selects 2400 (entry 0).
inline constexpr IntKey kBaud{"BAUD", 2, 0};
inline constexpr IntKey kParity{"PARITY", 0, 0};

inline constexpr std::string_view kAddrCreated = "0";
inline constexpr std::string_view kLanguageChinese = "CH";
inline constexpr std::string_view kLanguageEnglish = "EN";

}  // namespace orvane::settings
