#pragma once
// Run records as `orvane-cli test` writes them — with a run id, an attempt number and a
// station — generated for the tests of the database side, each written into a records
// folder as DIR/<unit id made safe>/<run id>.json.

#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "support/PostgresCluster.h"

namespace orvane::test {

/// A version 4 UUID from `random`, lower case.
std::string NewRunId(std::mt19937_64& random);

/// A record of a unit's attempt on `station` with the given run outcome: a probe, a set, a
/// readings step (numbers, with reference and tolerance limits and a spread limit), an
/// output step and a calibration step whose measurement was not taken (null value).
nlohmann::ordered_json MakeRunRecord(std::mt19937_64& random, const std::string& unitId, int attempt,
                                     const std::string& outcome, const std::string& station);

/// Writes `record` as DIR/<unit>/<runId>.json and returns its path.
std::filesystem::path WriteRunRecord(const std::filesystem::path& recordsFolder, const nlohmann::ordered_json& record);

/// Every run in the cluster's database "orvane", rebuilt by the server as a record (run id,
/// unit, attempt, outcome, station, plan, tool version, model, protocol, times as
/// 2026-12-16T23:35:01.005Z, steps and measurements in order), ordered by run id — to compare
/// with the record files through the same reader.
std::vector<std::string> StoredRecords(const CPostgresCluster& cluster);

}  // namespace orvane::test
