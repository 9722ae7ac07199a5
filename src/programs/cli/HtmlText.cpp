/*
 * Escapes outside text for an HTML page and writes numbers through std::to_chars, which ignores
 * the locale, so 1.5 is written with a point everywhere.
 */
#include "HtmlText.h"

#include <charconv>

namespace orvane::cli {

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string SignificantText(double value, int digits) {
  char text[48];
  // The general format picks fixed or exponent form, whichever is shorter at `digits` significant
  // digits: 12345 at 4 digits gives 1.235e+04.
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
  return std::string(text, end);
}

std::string FixedText(double value, int decimals) {
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

}  // namespace orvane::cli
