#pragma once
// Numbers to and from text, the same in every locale: the GUI switches the C locale to the
// user's, where printf and strtod would use a decimal comma.

#include <string>
#include <string_view>

namespace orvane {

/// Like printf("%.*f", decimals, value) in the "C" locale: -12.345 with 2 gives "-12.35".
std::string FormatFixed(double value, int decimals);

/// "%.2f", the form of every angle and declination text.
inline std::string FormatAngle(double value) { return FormatFixed(value, 2); }

/// Like strtod in the "C" locale: skips leading white space, reads the longest leading
/// number (sign, digits, point, exponent; also "inf", "nan" and 0x hexadecimal) and
/// ignores the rest. Text without a leading number, the empty text included, gives 0.
double ParseLeadingNumber(std::string_view text);

}  // namespace orvane
