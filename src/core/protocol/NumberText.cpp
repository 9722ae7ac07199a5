#include "core/protocol/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars reports a value outside double's range without giving one; strtod gives
// infinity for an overflow and zero for an underflow.
double OutOfRange(std::string_view matched) {
  const auto e = matched.find_first_of("eEpP");
  const bool negativeExponent = e != std::string_view::npos && e + 1 < matched.size() &&
                                matched[e + 1] == '-';
  return negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  if (decimals == 2) {
    // Fast path for the values the decoders give: the double nearest to a whole number of
    // hundredths prints as exactly that number. Anything else takes the general route.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e9) {
      const auto hundredths = static_cast<long long>(magnitude * 100.0 + 0.5);
      if (static_cast<double>(hundredths) / 100.0 == magnitude) {
        char text[24];
        char* end = text + sizeof text;
        char* p = end;
        long long n = hundredths;
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
        *--p = '.';
        do {
          *--p = static_cast<char>('0' + n % 10);
          n /= 10;
        } while (n != 0);
        if (std::signbit(value)) *--p = '-';  // printf keeps the sign of -0.0 too
        return std::string(p, end);
      }
    }
  }
  std::array<char, 512> buffer;  // wide enough for the largest double in fixed notation
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return {};
  return std::string(buffer.data(), result.ptr);
}

double ParseLeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string_view rest = text.substr(i);
  if (rest.empty() || rest[0] == '+' || rest[0] == '-') return 0.0;

  auto format = std::chars_format::general;
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
      (IsHexDigit(rest[2]) || (rest[2] == '.' && rest.size() > 3 && IsHexDigit(rest[3])))) {
    rest.remove_prefix(2);
    format = std::chars_format::hex;
  }
  double value = 0.0;
  const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value, format);
  if (result.ec == std::errc::invalid_argument) return 0.0;
  if (result.ec == std::errc::result_out_of_range)
    value = OutOfRange(rest.substr(0, static_cast<std::size_t>(result.ptr - rest.data())));
  return negative ? -value : value;
}

}  // namespace orvane
