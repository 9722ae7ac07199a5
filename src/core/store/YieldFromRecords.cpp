/*
 * Collects every *.json file under a folder, sorts the paths, reads each as a run record, turns it
 * into a yield sample and adds those the scope admits to the tally, counting the others by why
 * they were left out.
 */
#include "core/store/YieldFromRecords.h"

#include <algorithm>
#include <unordered_set>

#include "core/store/RunRecordReader.h"

namespace orvane::store {

namespace fs = std::filesystem;

// One measurement outcome the yield code does not know rejects the whole run, not only that
// measurement.
std::optional<yield::RunSample> YieldSampleOf(const RunRow& run) {
  yield::RunSample sample;
  const auto start = yield::ParseIsoTime(run.start);
  const auto outcome = yield::RunOutcomeOf(run.outcome);
  if (!start || !outcome) return std::nullopt;
  sample.runId = run.runId;
  sample.unit = run.unitId;
  sample.attempt = run.attempt;
  sample.station = run.station;
  sample.plan = run.planName;
  sample.start = *start;
  sample.outcome = *outcome;
  for (const StepRow& step : run.steps)
    for (const MeasurementRow& m : step.measurements) {
      const auto measured = yield::MeasurementOutcomeOf(m.outcome);
      if (!measured) return std::nullopt;
      sample.measurements.push_back({step.name, m.name, m.unit, m.number, m.low, m.high, *measured});
    }
  return sample;
}

RecordsFolderReading ReadRecordsFolder(const fs::path& folder, const yield::ReportScope& scope,
                                       yield::CYieldTally& tally) {
  RecordsFolderReading reading;
  std::vector<fs::path> files;
  std::error_code ec;
  // Sub-folders that cannot be opened are skipped; any other error ends the walk and fails the
  // whole reading before anything reaches the tally.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->path().extension() == ".json" && it->is_regular_file(kind)) files.push_back(it->path());
  }
  if (ec) {
    reading.error = folder.string() + ": " + ec.message();
    return reading;
  }
  // Sorting fixes which of two files with the same run id counts, whatever order the directory
  // lists them in.
  std::sort(files.begin(), files.end());

  std::unordered_set<std::string> seen;
  for (const fs::path& file : files) {
    const RunRecordReading record = ReadRunRecordFile(file);
    if (record.withoutRunId) {
      ++reading.withoutRunId;
      continue;
    }
    const auto sample = record.run ? YieldSampleOf(*record.run) : std::nullopt;
    if (!sample) {
      reading.unreadable.push_back(file.string() + ": " + (record.error.empty() ? "not a record" : record.error));
      continue;
    }
    // Duplicates are counted before the scope is checked, so a copied record outside the scope
    // still counts as a duplicate.
    if (!seen.insert(sample->runId).second) {
      ++reading.duplicates;
      continue;
    }
    if (!scope.Admits(*sample)) continue;
    tally.AddRun(*sample);
    ++reading.runs;
  }
  return reading;
}

}  // namespace orvane::store
