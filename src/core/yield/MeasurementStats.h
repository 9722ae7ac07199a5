#pragma once
// The statistics of one measurement's values against its limits: mean, standard deviation,
// Cpk, a histogram that shows the limits, and how close a pass came to a limit.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvane::yield {

struct Histogram {
  double from = 0, to = 0;            // the range the bins divide equally
  std::vector<std::int64_t> counts;  // values per bin, lowest first

  bool operator==(const Histogram&) const = default;
};

struct ValueStats {
  std::int64_t count = 0;
  std::optional<double> mean;
  std::optional<double> stdDev;  // the sample's (n − 1); nullopt below two values
  std::optional<double> cpk;     // nullopt without a limit, below two values, or with no spread
  Histogram histogram;

  bool operator==(const ValueStats&) const = default;
};

/// The statistics of `sorted` (ascending) against the limits present: Cpk is
/// min(high − mean, mean − low) / 3σ, one-sided when only one limit is given. The histogram
/// spans the values and the limits, with a margin, so both are drawn.
ValueStats StatsOf(std::span<const double> sorted, std::optional<double> low, std::optional<double> high);

/// A pass within a tenth of the tolerance band (high − low) of either limit. Only a band of
/// two limits has a width, so with one limit or none this is always false.
bool IsMarginal(double value, std::optional<double> low, std::optional<double> high);

/// Whether IsMarginal can hold for these limits at all: both present, high above low.
bool HasToleranceBand(std::optional<double> low, std::optional<double> high);

}  // namespace orvane::yield
