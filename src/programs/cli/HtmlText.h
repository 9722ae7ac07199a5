#pragma once
// Text for an HTML page: outside text escaped, numbers written the same in every locale.

#include <string>
#include <string_view>

namespace orvane::cli {

/// `text` safe in an element and in a quoted attribute: & < > " ' escaped.
std::string HtmlEscaped(std::string_view text);

/// `value` with `digits` significant digits, shortest form: 0.0125, 359.9, 1.235e+04.
std::string SignificantText(double value, int digits);

/// `value` with `decimals` digits after the point: 1.33.
std::string FixedText(double value, int decimals);

}  // namespace orvane::cli
