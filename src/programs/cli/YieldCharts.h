#pragma once
// The yield report's charts as inline SVG: drawn here, with no script and nothing fetched,
// so the page shows and prints the same anywhere.

#include <string>
#include <vector>

#include "YieldPageTexts.h"
#include "core/yield/YieldReport.h"

namespace orvane::cli {

/// Two thin bars for a table cell: first-pass yield over final yield, 0 to 100 %.
std::string YieldMeter(const yield::GroupYield& group);

/// One bar for a table cell, `share` (0 … 1) of its width.
std::string ShareMeter(double share);

/// First-pass and final yield of each day, side by side, with a legend.
std::string DayYieldChart(const std::vector<yield::GroupYield>& days, PageLanguage language);

/// The histogram of a measurement's values with its limits (dashed) and its mean.
std::string HistogramChart(const yield::MeasurementSummary& measurement, PageLanguage language);

}  // namespace orvane::cli
