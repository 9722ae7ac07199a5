#pragma once
// The yield report's runs from a folder of record files (a station's records, or several
// stations' folders copied under one): every *.json under it, read as the database reads a
// record, so the same runs give the same report from either.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/store/RunRows.h"
#include "core/yield/YieldRows.h"
#include "core/yield/YieldTally.h"

namespace orvane::store {

struct RecordsFolderReading {
  std::int64_t runs = 0;          // records of the scope, in the tally
  std::int64_t withoutRunId = 0;  // records from before runs had ids: left out
  std::int64_t duplicates = 0;    // a run id met again (a copied record): only its first file counts
  std::vector<std::string> unreadable;  // "path: why" of each file that is no record
  std::string error;                    // the folder cannot be read at all; empty if it can
};

/// Reads every *.json file under `folder` (sub-folders included, in the order of their
/// paths) and adds the runs `scope` admits to `tally`.
RecordsFolderReading ReadRecordsFolder(const std::filesystem::path& folder, const yield::ReportScope& scope,
                                       yield::CYieldTally& tally);

/// A run as the yield report reads it; nullopt when its start or an outcome is not one a
/// record may carry (ReadRunRecord has already refused those).
std::optional<yield::RunSample> YieldSampleOf(const RunRow& run);

}  // namespace orvane::store
