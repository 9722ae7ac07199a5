#pragma once
// Run records as `orvane-cli test` writes them — with a run id, an attempt number and a
// station — generated for the tests of the database side, each written into a records
// folder as DIR/<unit id made safe>/<run id>.json.

#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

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

}  // namespace orvane::test
