/*
 * Reads numbers with std::from_chars, which ignores the locale, so "1.5" reads the same
 * everywhere. A text counts only when the whole of it is the number and the value passes the range
 * or finiteness check, and the caller's variable changes only on success.
 */
#include "SimNumbers.h"

#include <charconv>
#include <cmath>

namespace orvane::sim {

namespace {

template <typename T>
bool ParseAll(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Comparing stop with end refuses trailing text: "12x" stops at 'x' and fails. A leading space
  // or '+' fails too, because from_chars takes neither.
  return error == std::errc() && stop == end;
}

}  // namespace

bool ParseWhole(std::string_view text, int low, int high, int& value) {
  int read = 0;
  if (!ParseAll(text, read) || read < low || read > high) return false;
  value = read;
  return true;
}

bool ParseFinite(std::string_view text, double& value) {
  double read = 0;
  if (!ParseAll(text, read) || !std::isfinite(read)) return false;
  value = read;
  return true;
}

bool ParseFiniteList(std::string_view text, std::span<double> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto comma = text.find(',');
    const bool last = i + 1 == values.size();
    // A comma must follow every value but the last. With three values, "1,2" fails at the second
    // value (no comma, not last), and "1,2,3,4" fails at the third (a comma, but last).
    if ((comma == std::string_view::npos) != last) return false;
    if (!ParseFinite(text.substr(0, comma), values[i])) return false;
    if (!last) text.remove_prefix(comma + 1);
  }
  return true;
}

}  // namespace orvane::sim
