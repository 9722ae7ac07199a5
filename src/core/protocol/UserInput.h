#pragma once
// Strict reading of what the user typed into the device-setting boxes: a value is taken
// only when the whole text is one, so "1a" or "300" never reach the module as an address.

#include <optional>
#include <string_view>

namespace orvane {

/// A decimal whole number within [low, high], blanks around it allowed.
std::optional<int> ParseWholeNumber(std::string_view text, int low, int high);
/// A finite decimal number (sign, digits, point, exponent), blanks around it allowed.
std::optional<double> ParseFiniteNumber(std::string_view text);

}  // namespace orvane
