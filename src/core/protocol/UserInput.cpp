/*
 * Reads typed setting text strictly: blanks are trimmed, one leading '+' is dropped, and
 * std::from_chars must consume all that is left, or the result is nullopt.
 */
#include "core/protocol/UserInput.h"

#include <charconv>
#include <cmath>

namespace orvane {

namespace {

// Only spaces and tabs count as blanks; other whitespace makes the parse fail.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<int> ParseWholeNumber(std::string_view text, int low, int high) {
  text = Trim(text);
  // from_chars takes no '+', so a single one is removed here; in "++5" the second stays and fails
  // the parse.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses "1a", where from_chars stops at 'a'; a value beyond long's range comes
  // back as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // "300" with high 255 ends here.
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<double> ParseFiniteNumber(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed | std::chars_format::scientific);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars accepts "inf" and "nan"; they are refused here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace orvane
