// The settings parser on arbitrary bytes: reading never fails, and a write either refuses
// the names or value, changing nothing, or stores exactly one edit that reads back and
// leaves every other byte of the text in place.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "core/settings/IniText.h"

namespace {

std::string_view TrimBlanks(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool SameAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool ownNames = input.ConsumeBool();
  const std::string section = ownNames ? input.ConsumeRandomLengthString(12) : "Config";
  const std::string key = ownNames ? input.ConsumeRandomLengthString(12) : "BAUD";
  const std::string value = input.ConsumeRandomLengthString(40);
  const std::string original = input.ConsumeRemainingBytesAsString();

  orvane::CIniText text(original);
  for (const char* name : {"LANGUAGE", "MODEL", "PROTOCOL", "ADDR", "PATH", "COM", "BAUD"})
    (void)orvane::ProfileInt(text.Find("Config", name), 0);
  const auto otherBefore = text.Find(section, "COM");
  const std::string other = otherBefore ? std::string(*otherBefore) : std::string("\x01none");

  if (!text.Set(section, key, value)) {
    Check(text.Text() == original);
    return 0;
  }
  const auto readBack = text.Find(section, key);
  Check(readBack.has_value() && *readBack == TrimBlanks(value));

  // The edit is one contiguous change inside one line (or a pure insertion): what came
  // before and after it is untouched.
  const std::string& edited = text.Text();
  std::size_t prefix = 0;
  while (prefix < original.size() && prefix < edited.size() && original[prefix] == edited[prefix])
    ++prefix;
  std::size_t suffix = 0;
  while (suffix < original.size() - prefix && suffix < edited.size() - prefix &&
         original[original.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
    ++suffix;
  const std::string_view removed =
      std::string_view(original).substr(prefix, original.size() - prefix - suffix);
  Check(removed.find('\n') == std::string_view::npos);

  // Another key of the section keeps its value.
  if (!SameAsciiCase(key, "COM")) {
    const auto otherAfter = text.Find(section, "COM");
    Check((otherAfter ? std::string(*otherAfter) : std::string("\x01none")) == other);
  }
  return 0;
}
