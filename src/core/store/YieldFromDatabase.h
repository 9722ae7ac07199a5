#pragma once
// The yield report's runs from the line's database: the runs of the report's scope, then their
// measurements grouped by all they share (each group's values as one array), read in batches
// through two cursors of one read-only snapshot, so runs stored meanwhile are neither half in
// nor counted twice.

#include <string>

#include "core/store/Database.h"
#include "core/yield/YieldRows.h"
#include "core/yield/YieldTally.h"

namespace orvane::store {

/// Adds the runs `scope` admits and their measurements to `tally`. The period's runs go
/// through runs_started_at, one station's through runs_station_started_at, one plan's through
/// runs_plan_started_at; every value is a bound parameter. Empty when done; otherwise why
/// not, and the tally holds part of them.
std::string ReadDatabaseRuns(CDatabase& db, const yield::ReportScope& scope, yield::CYieldTally& tally);

}  // namespace orvane::store
