/*
 * Builds sample run records for the tests, writes them as JSON files and reads stored runs back
 * from the database in the same shape. MakeRunRecord assembles a fixed four-step record; its
 * outcome fields and a few measurement values follow the requested outcome and a random engine
 * owned by the caller, so the same seed gives the same record. WriteRunRecord files it under a
 * folder named after its unit. StoredRecords rebuilds every stored run with SQL JSON functions, so
 * tests can compare it with what was written. The alias uses ordered_json, which keeps keys in
 * insertion order.
 */
#include "support/RunRecords.h"

#include <cstdio>
#include <fstream>

namespace orvane::test {

using json = nlohmann::ordered_json;

// Formats two 64-bit draws as a version 4 UUID in the 8-4-4-4-12 hex layout. The version nibble is
// fixed to 4, and 0x8000 over 14 random bits sets the variant bits of the fourth group to binary
// 10.
std::string NewRunId(std::mt19937_64& random) {
  const unsigned long long high = random(), low = random();
  // 36 characters plus the terminating NUL.
  char text[37];
  std::snprintf(text, sizeof text, "%08llx-%04llx-4%03llx-%04llx-%012llx", high >> 32, (high >> 16) & 0xffff,
                high & 0xfff, 0x8000 | (low >> 48 & 0x3fff), low & 0xffffffffffffULL);
  return text;
}

json MakeRunRecord(std::mt19937_64& random, const std::string& unitId, int attempt, const std::string& outcome,
                   const std::string& station) {
  std::uniform_real_distribution<double> noise(-0.5, 0.5);
  // Only "fail" makes the level step fail: yaw.mean is then 3.25, outside reference 0 ± tolerance
  // 2, while a passing run draws it from ±0.5.
  const bool failed = outcome == "fail";
  // Draws come in this order: yaw (only when not failing), roll, then the two words of the run id;
  // a fixed seed therefore reproduces the whole record.
  const double yaw = failed ? 3.25 : noise(random);
  const json level = {
      {"name", "level"},
      {"type", "readings"},
      {"outcome", failed ? "fail" : "pass"},
      {"start", "2026-12-16T23:35:02.100Z"},
      {"end", "2026-12-16T23:35:04.250Z"},
      {"measurements",
       {{{"name", "roll.mean"}, {"value", noise(random)}, {"outcome", "pass"}, {"unit", "deg"},
         {"limits", {{"reference", 0}, {"tolerance", 1}, {"spread", 0.2}}}},
        {{"name", "yaw.mean"}, {"value", yaw}, {"outcome", failed ? "fail" : "pass"}, {"unit", "deg"},
         {"limits", {{"reference", 0}, {"tolerance", 2}}}},
        {{"name", "yaw.spread"}, {"value", 0.0125}, {"outcome", "pass"}, {"unit", "deg"},
         {"limits", {{"high", 0.05}}}}}}};
  // "error" and "aborted" become the stream step's outcome, with the rate null and not measured, a
  // message added and calibration skipped; any other outcome leaves those steps passing.
  const bool error = outcome == "error" || outcome == "aborted";
  json stream = {{"name", "stream"},
                 {"type", "output"},
                 {"outcome", error ? outcome : "pass"},
                 {"start", "2026-12-16T23:35:04.300Z"},
                 {"end", "2026-12-16T23:35:09.300Z"},
                 {"measurements",
                  {{{"name", "rate"}, {"value", error ? json(nullptr) : json(5)},
                    {"outcome", error ? "not measured" : "pass"}, {"unit", "Hz"},
                    {"limits", {{"low", 4}, {"high", 6}}}}}}};
  if (error) stream["message"] = "the module stopped answering";
  // The top-level outcome is the caller's string as given, whatever its value.
  return {
      {"runId", NewRunId(random)},
      {"attempt", attempt},
      {"unit", unitId},
      {"outcome", outcome},
      {"station", station},
      {"plan", {{"name", "VNX520 end of line"}, {"file", "/station/plans/sampling-vnx520.json"},
                {"sha256", "23a5d1c0f00dfeed23a5d1c0f00dfeed23a5d1c0f00dfeed23a5d1c0f00dfeed"}}},
      {"tool", {{"name", "orvane-cli"}, {"version", "0.1.0"}}},
      {"port", {{"name", "COM33"}, {"device", "/dev/ttyUSB0"}, {"byId", ""}}},
      {"model", "VNX520"},
      {"protocol", "68"},
      {"start", "2026-12-16T23:35:01.005Z"},
      {"end", "2026-12-16T23:35:14.216Z"},
      {"steps",
       {{{"name", "probe"},
         {"type", "probe"},
         {"outcome", "pass"},
         {"start", "2026-12-16T23:35:01.006Z"},
         {"end", "2026-12-16T23:35:01.510Z"},
         {"measurements",
          {{{"name", "output-mode"}, {"value", "answer"}, {"outcome", "pass"}, {"limits", nullptr}},
           {{"name", "address"}, {"value", 0}, {"outcome", "pass"}, {"limits", nullptr}}}}},
        level,
        stream,
        {{"name", "calibration"},
         {"type", "calibration"},
         {"outcome", error ? "skipped" : "pass"},
         {"start", ""},
         {"end", ""},
         {"measurements", json::array()}}}},
  };
}

std::filesystem::path WriteRunRecord(const std::filesystem::path& recordsFolder, const json& record) {
  // Every character other than a letter, digit, - or _ becomes _, so slashes and dots cannot form
  // extra path parts. A missing or non-string unit is filed under "unit".
  std::string unit = record["unit"].is_string() ? record["unit"].get<std::string>() : "unit";
  for (char& c : unit)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  const auto folder = recordsFolder / unit;
  std::filesystem::create_directories(folder);
  // The file is named after runId, which must be a string; writing a record with the same runId
  // replaces its file.
  const auto path = folder / (record["runId"].get<std::string>() + ".json");
  std::ofstream(path) << record.dump(2) << "\n";
  return path;
}

std::vector<std::string> StoredRecords(const CPostgresCluster& cluster) {
  // Each run becomes one row of JSON text, ordered by runId, with steps and measurements ordered
  // by position and empty arrays instead of null. Times are rendered in UTC to the millisecond, in
  // the same form as the written records. A measurement's value falls back to value_text when the
  // numeric value is null. Port, the tool's name and step limits outside measurements are not
  // selected.
  return cluster.Query(R"(
    SELECT json_build_object(
      'runId', r.run_id, 'unit', r.unit_id, 'attempt', r.attempt, 'outcome', r.outcome, 'station', r.station,
      'plan', json_build_object('name', r.plan_name, 'file', r.plan_file, 'sha256', r.plan_sha256),
      'tool', json_build_object('version', r.tool_version), 'model', r.model, 'protocol', r.protocol,
      'start', to_char(r.started_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
      'end', to_char(r.ended_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
      'steps', (SELECT coalesce(json_agg(json_build_object(
                  'name', s.name, 'type', s.kind, 'outcome', s.outcome, 'message', s.message,
                  'start', to_char(s.started_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
                  'end', to_char(s.ended_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
                  'measurements', (SELECT coalesce(json_agg(json_build_object(
                                     'name', m.name, 'value', coalesce(to_json(m.value), to_json(m.value_text)),
                                     'unit', m.unit, 'limits', m.limits, 'outcome', m.outcome) ORDER BY m.position),
                                   '[]')
                                   FROM measurements m WHERE m.run = s.run AND m.step = s.position))
                  ORDER BY s.position), '[]')
                FROM steps s WHERE s.run = r.id))
    FROM runs r ORDER BY r.run_id)");
}

}  // namespace orvane::test
