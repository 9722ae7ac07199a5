#include "core/yield/MeasurementStats.h"

#include <algorithm>
#include <cmath>

namespace orvane::yield {
namespace {

constexpr double kMarginalShare = 0.1;
constexpr std::size_t kFewestBins = 5, kMostBins = 40;
constexpr double kMargin = 0.05;  // of the span, either side, so a limit is not on the frame

/// Twice the cube root of the count (the Rice rule), within 5 … 40 bins.
std::size_t BinCount(std::size_t values) {
  const auto bins = static_cast<std::size_t>(std::ceil(2 * std::cbrt(static_cast<double>(values))));
  return std::clamp(bins, kFewestBins, kMostBins);
}

Histogram HistogramOf(std::span<const double> sorted, std::optional<double> low, std::optional<double> high) {
  double lowest = sorted.front(), highest = sorted.back();
  for (const auto& limit : {low, high})
    if (limit) {
      lowest = std::min(lowest, *limit);
      highest = std::max(highest, *limit);
    }
  const double span = highest - lowest;
  Histogram h;
  if (span == 0) {  // one value and no limit apart from it: one bar in the middle
    const double half = std::max(std::abs(lowest), 1.0) * 0.1;
    h.from = lowest - half;
    h.to = highest + half;
  } else {
    h.from = lowest - span * kMargin;
    h.to = highest + span * kMargin;
  }
  h.counts.assign(BinCount(sorted.size()), 0);
  const double width = (h.to - h.from) / static_cast<double>(h.counts.size());
  for (double v : sorted) {
    const auto bin = static_cast<std::size_t>(std::max(0.0, std::floor((v - h.from) / width)));
    ++h.counts[std::min(bin, h.counts.size() - 1)];
  }
  return h;
}

}  // namespace

ValueStats StatsOf(std::span<const double> sorted, std::optional<double> low, std::optional<double> high) {
  ValueStats s;
  s.count = static_cast<std::int64_t>(sorted.size());
  if (sorted.empty()) return s;
  const double n = static_cast<double>(sorted.size());
  const bool constant = sorted.front() == sorted.back();
  // Summed in ascending order, so the same values give the same digits whatever order they
  // came in.
  double sum = 0;
  for (double v : sorted) sum += v;
  const double mean = constant ? sorted.front() : sum / n;
  s.mean = mean;
  if (sorted.size() >= 2) {
    double squares = 0;
    for (double v : sorted) squares += (v - mean) * (v - mean);
    s.stdDev = constant ? 0.0 : std::sqrt(squares / (n - 1));
  }
  if (s.stdDev && *s.stdDev > 0 && (low || high)) {
    double cpk = INFINITY;
    if (high) cpk = std::min(cpk, (*high - mean) / (3 * *s.stdDev));
    if (low) cpk = std::min(cpk, (mean - *low) / (3 * *s.stdDev));
    s.cpk = cpk;
  }
  s.histogram = HistogramOf(sorted, low, high);
  return s;
}

bool HasToleranceBand(std::optional<double> low, std::optional<double> high) { return low && high && *high > *low; }

bool IsMarginal(double value, std::optional<double> low, std::optional<double> high) {
  if (!HasToleranceBand(low, high)) return false;
  const double reach = (*high - *low) * kMarginalShare;
  return value - *low <= reach || *high - value <= reach;
}

}  // namespace orvane::yield
