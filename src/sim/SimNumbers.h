#pragma once
// Numbers as the simulator's command line and control lines write them, read the same way
// in every locale.

#include <span>
#include <string_view>

namespace orvane::sim {

/// A whole number from `low` to `high`, nothing else in `text`.
bool ParseWhole(std::string_view text, int low, int high, int& value);
/// A finite number ("nan" and "inf" are not), nothing else in `text`.
bool ParseFinite(std::string_view text, double& value);
/// Exactly `values.size()` finite numbers separated by commas: "1.5,-2,350".
bool ParseFiniteList(std::string_view text, std::span<double> values);

}  // namespace orvane::sim
