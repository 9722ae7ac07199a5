#pragma once
// The yield report as one JSON object: what `orvane-cli report --json` prints (its fields are
// documented in docs/test-plans.md).

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/yield/YieldReport.h"

namespace orvane::cli {

/// What a report was asked for, as typed: the days (YYYY-MM-DD), the plan and the station.
struct ReportRequest {
  std::optional<std::string> since, until, plan, station;
};

nlohmann::json YieldJson(const ReportRequest& request, const yield::YieldReport& report);

}  // namespace orvane::cli
