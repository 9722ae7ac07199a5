/*
 * Checks a run record's JSON text and turns it into a RunRow with its steps and measurements,
 * ready to store. ReadRun, ReadStep, ReadMeasurement and ReadLimits walk the document from the top
 * down, all sharing one CRecordWalk. The walk keeps the first problem as a field path and a
 * message, such as "steps[2].measurements[0].outcome: one of pass, fail, not measured". After a
 * failure the readers still return, with empty or default values, but the loops over steps and
 * measurements stop. ReadRunRecord then drops the row and returns only the error.
 */
#include "core/store/RunRecordReader.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "core/settings/AtomicFile.h"
#include "core/yield/UtcTime.h"

namespace orvane::store {
namespace {

using json = nlohmann::json;

// 16 MiB; the message in ReadRunRecordFile names the same limit.
constexpr std::size_t kMaxRecordBytes = 16u << 20;

bool IsUuid(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Example: 0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c11 has 36 characters, dashes at 8, 13, 18 and 23,
    // and hex digits in either case everywhere else.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

bool IsOneOf(const std::string& value, std::initializer_list<std::string_view> allowed) {
  for (std::string_view a : allowed)
    if (value == a) return true;
  return false;
}

/// Walks one record, keeping the first problem with the path of its field.
class CRecordWalk {
 public:
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  bool Fail(const std::string& field, const std::string& what) {
    // Later problems are ignored, so the message always points to the first bad field.
    if (error_.empty()) error_ = field + ": " + what;
    return false;
  }
  std::nullopt_t Refuse(const std::string& field, const std::string& what) {
    Fail(field, what);
    return std::nullopt;
  }

  const json* Field(const json& object, const std::string& path, const char* key, bool required) {
    const auto it = object.find(key);
    // An absent field, or an optional one set to null, counts as not there. A required null is
    // returned and then fails its type check, as in "runId: a text".
    if (it == object.end() || (it->is_null() && !required)) {
      if (required) Fail(path + key, "missing");
      return nullptr;
    }
    return &*it;
  }

  // A text a bound parameter carries whole: a NUL would end it early, so none is taken.
  std::optional<std::string> Text(const json& object, const std::string& path, const char* key,
                                  bool required, bool allowEmpty = true) {
    const json* value = Field(object, path, key, required);
    if (!value) return std::nullopt;
    if (!value->is_string()) return Refuse(path + key, "a text");
    const auto& text = value->get_ref<const std::string&>();
    if (text.find('\0') != std::string::npos) return Refuse(path + key, "a text without NUL characters");
    // Required fields pass allowEmpty false, so "" is refused just as a missing field is.
    if (!allowEmpty && text.empty()) return Refuse(path + key, "a text that is not empty");
    return text;
  }

  std::string Required(const json& object, const std::string& path, const char* key) {
    // The empty result on failure does no harm, because the walk's error already marks the record
    // as refused.
    return Text(object, path, key, true, false).value_or("");
  }

  std::string OneOf(const json& object, const std::string& path, const char* key,
                    std::initializer_list<std::string_view> allowed) {
    std::string value = Required(object, path, key);
    // After a failed read, the allowed list is not reported; the first error stays.
    if (Failed()) return value;
    if (!IsOneOf(value, allowed)) {
      std::string list;
      for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      Fail(path + key, "one of " + list);
    }
    return value;
  }

  std::optional<std::string> Time(const json& object, const std::string& path, const char* key,
                                  bool required) {
    auto text = Text(object, path, key, required);
    // A step that never ran may carry an empty time.
    if (!text || (!required && text->empty())) return std::nullopt;
    if (!yield::ParseIsoTime(*text)) return Refuse(path + key, "an ISO 8601 time (2026-12-16T23:35:01.005Z)");
    return text;
  }

  std::optional<double> Number(const json& object, const std::string& path, const char* key) {
    const json* value = Field(object, path, key, false);
    if (!value) return std::nullopt;
    // Integers and floating-point numbers both count, and get<double> converts either.
    if (!value->is_number() || !std::isfinite(value->get<double>()))
      return Refuse(path + key, "a number");
    return value->get<double>();
  }

  const json* Object(const json& parent, const std::string& path, const char* key) {
    const json* value = Field(parent, path, key, true);
    if (value && !value->is_object()) {
      Fail(path + key, "an object");
      return nullptr;
    }
    return value;
  }

  const json* Array(const json& parent, const std::string& path, const char* key) {
    const json* value = Field(parent, path, key, true);
    if (value && !value->is_array()) {
      Fail(path + key, "a list");
      return nullptr;
    }
    return value;
  }

 private:
  std::string error_;
};

void ReadLimits(CRecordWalk& walk, const json& measurement, const std::string& path, MeasurementRow& row) {
  const json* limits = walk.Field(measurement, path, "limits", false);
  if (!limits) return;
  const std::string at = path + "limits.";
  if (!limits->is_object()) {
    walk.Fail(path + "limits", "null or an object");
    return;
  }
  // The limits object is kept whole as JSON text, beside the four numbers read from it.
  row.limits = limits->dump();
  row.low = walk.Number(*limits, at, "low");
  row.high = walk.Number(*limits, at, "high");
  row.reference = walk.Number(*limits, at, "reference");
  row.tolerance = walk.Number(*limits, at, "tolerance");
  // Example: a reference of 5 and a tolerance of 0.2, with no low or high, give a low of about 4.8
  // and a high of about 5.2. A low or high given explicitly is kept.
  if (row.reference && row.tolerance) {
    if (!row.low) row.low = *row.reference - *row.tolerance;
    if (!row.high) row.high = *row.reference + *row.tolerance;
  }
}

MeasurementRow ReadMeasurement(CRecordWalk& walk, const json& m, const std::string& path) {
  MeasurementRow row;
  if (!m.is_object()) {
    // The path ends with "." ready for field names; dropping that dot names the element itself, as
    // in "steps[0].measurements[1]".
    walk.Fail(path.substr(0, path.size() - 1), "an object");
    return row;
  }
  row.name = walk.Required(m, path, "name");
  // A null value counts as absent, so number and text both stay empty.
  if (const json* value = walk.Field(m, path, "value", false)) {
    // A finite number goes to number and a string to text; any other type is refused.
    if (value->is_number() && std::isfinite(value->get<double>()))
      row.number = value->get<double>();
    else if (value->is_string())
      row.text = walk.Text(m, path, "value", false);
    else
      walk.Fail(path + "value", "a number, a text or null");
  }
  row.unit = walk.Text(m, path, "unit", false);
  ReadLimits(walk, m, path, row);
  row.outcome = walk.OneOf(m, path, "outcome", {"pass", "fail", "not measured"});
  return row;
}

StepRow ReadStep(CRecordWalk& walk, const json& s, const std::string& path) {
  StepRow row;
  if (!s.is_object()) {
    walk.Fail(path.substr(0, path.size() - 1), "an object");
    return row;
  }
  row.name = walk.Required(s, path, "name");
  // The JSON key "type" is stored as kind.
  row.kind = walk.Required(s, path, "type");
  row.outcome = walk.OneOf(s, path, "outcome", {"pass", "fail", "error", "aborted", "skipped"});
  row.message = walk.Text(s, path, "message", false);
  row.start = walk.Time(s, path, "start", false);
  row.end = walk.Time(s, path, "end", false);
  // Measurements are optional, and null is treated the same as absent.
  if (const json* measurements = walk.Field(s, path, "measurements", false)) {
    if (!measurements->is_array()) {
      walk.Fail(path + "measurements", "a list");
      return row;
    }
    // The loop stops at the first failure, so the error stays about the earliest bad element.
    for (std::size_t i = 0; i < measurements->size() && !walk.Failed(); ++i)
      row.measurements.push_back(
          ReadMeasurement(walk, (*measurements)[i], path + "measurements[" + std::to_string(i) + "]."));
  }
  return row;
}

RunRow ReadRun(CRecordWalk& walk, const json& record) {
  RunRow run;
  run.runId = walk.Required(record, "", "runId");
  if (!walk.Failed() && !IsUuid(run.runId)) walk.Fail("runId", "a UUID (0b6f1c1e-5a2d-4c53-9d1e-3f0f6a2b9c11)");
  // The id is lowercased after the check, so the same UUID written in either case gives one
  // run_id.
  for (char& c : run.runId) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  run.unitId = walk.Text(record, "", "unit", false);
  if (const json* attempt = walk.Field(record, "", "attempt", true)) {
    // The range 1 to INT_MAX fits an int and the table's CHECK (attempt >= 1). A float such as 2.0
    // is not an integer to the parser, so it is refused.
    if (!attempt->is_number_integer() || attempt->get<long long>() < 1 || attempt->get<long long>() > INT_MAX)
      walk.Fail("attempt", "a whole number from 1");
    else
      run.attempt = attempt->get<int>();
  }
  if (const json* plan = walk.Object(record, "", "plan")) {
    run.planName = walk.Required(*plan, "plan.", "name");
    // The file is optional; when absent it is stored as an empty text, since plan_file is NOT
    // NULL.
    run.planFile = walk.Text(*plan, "plan.", "file", false).value_or("");
    run.planSha256 = walk.Required(*plan, "plan.", "sha256");
  }
  run.station = walk.Required(record, "", "station");
  if (const json* tool = walk.Object(record, "", "tool")) run.toolVersion = walk.Required(*tool, "tool.", "version");
  run.model = walk.Required(record, "", "model");
  run.protocol = walk.Required(record, "", "protocol");
  // These empty defaults only appear on failure, when the whole row is dropped anyway.
  run.start = walk.Time(record, "", "start", true).value_or("");
  run.end = walk.Time(record, "", "end", true).value_or("");
  run.outcome = walk.OneOf(record, "", "outcome", {"pass", "fail", "error", "aborted"});
  if (const json* steps = walk.Array(record, "", "steps"))
    for (std::size_t i = 0; i < steps->size() && !walk.Failed(); ++i)
      run.steps.push_back(ReadStep(walk, (*steps)[i], "steps[" + std::to_string(i) + "]."));
  return run;
}

}  // namespace

RunRecordReading ReadRunRecord(std::string_view text) {
  // With allow_exceptions false, bad JSON yields a discarded value instead of throwing.
  const json record = json::parse(text, nullptr, false);
  if (record.is_discarded()) return {std::nullopt, "not JSON", false};
  if (!record.is_object()) return {std::nullopt, "not a JSON object", false};
  CRecordWalk walk;
  RunRow run = ReadRun(walk, record);
  if (walk.Failed()) {
    const auto id = record.find("runId");
    // The third value is true only when the record has no runId at all, whether absent or null;
    // every other failure gives false.
    return {std::nullopt, walk.Error(), id == record.end() || id->is_null()};
  }
  return {std::move(run), {}, false};
}

RunRecordReading ReadRunRecordFile(const std::filesystem::path& path) {
  // kMaxRecordBytes is passed as the size limit; the failure message below names it as 16 MiB.
  const FileReadResult file = ReadSmallFile(path.string(), kMaxRecordBytes);
  switch (file.status) {
    case FileReadStatus::Ok: return ReadRunRecord(file.bytes);
    case FileReadStatus::Missing: return {std::nullopt, "no such file", false};
    case FileReadStatus::Failed: break;
  }
  return {std::nullopt, "cannot be read (not a regular file, unreadable, or over 16 MiB)", false};
}

}  // namespace orvane::store
