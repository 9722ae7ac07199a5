#pragma once
// How a step turns what it measured into the record's measurements: the value as the record
// keeps it, its limits, and whether it holds them.

#include <string>

#include <nlohmann/json.hpp>

#include "core/plan/TestPlan.h"
#include "core/plan/TestRecord.h"

namespace orvane::plan {

/// Three decimals: the readings carry no more.
double Rounded(double value);

/// A whole number as one, so a mode reads 1 rather than 1.0.
nlohmann::ordered_json Number(double value);

/// {"low", "high"} as far as the limit has them.
nlohmann::ordered_json LimitJson(const Limit& limit);

/// A measured value within `limit`.
Measurement Limited(const std::string& name, double value, const std::string& unit, const Limit& limit);
/// A count or a whole percentage.
Measurement Limited(const std::string& name, int value, const std::string& unit, const Limit& limit);

/// A value read back against the value set.
Measurement ReadBack(const std::string& name, double value, double set, double tolerance,
                     const std::string& unit = {});

/// A number as the plan writes it: 90, 22.5.
std::string NumberWords(double value);

}  // namespace orvane::plan
