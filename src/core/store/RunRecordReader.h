#pragma once
// A test run's JSON record file read into the rows the database stores. Only the record file
// is read, never the runner's own types, so any program that writes the format can be stored.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/store/RunRows.h"

namespace orvane::store {

/// The rows, or why the record cannot be stored ("steps[2].measurements[0].value: a number,
/// a text or null"). Unknown fields are ignored; every field the rows need is checked here,
/// so the database refuses nothing a record reader let through.
struct RunRecordReading {
  std::optional<RunRow> run;
  std::string error;
  bool withoutRunId = false;  // no "runId" (or null): a record from before runs had ids
};

RunRecordReading ReadRunRecord(std::string_view json);

/// The same from a file (at most 16 MiB); the error names no path, the caller does.
RunRecordReading ReadRunRecordFile(const std::filesystem::path& path);

}  // namespace orvane::store
