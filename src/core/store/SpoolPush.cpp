/*
 * Goes through the spool's lines in order, storing each line's record and collecting finished
 * lines, stored or unreadable, in done. One Remove after the loop takes them all out. A database
 * failure ends the loop, keeping that line and those after it.
 */
#include "core/store/SpoolPush.h"

#include <set>

#include "core/store/RunRecordReader.h"
#include "core/store/RunStore.h"

namespace orvane::store {

PushSummary PushSpool(CDatabase& db, CRecordSpool& spool) {
  PushSummary summary;
  const auto lines = spool.Lines();
  if (!lines) {
    summary.failure = spool.Error();
    return summary;
  }
  std::set<std::string> done;
  for (const std::string& line : *lines) {
    const auto record = spool.RecordOf(line);
    const RunRecordReading reading = ReadRunRecordFile(record);
    if (!reading.run) {
      summary.badRecords.push_back(record.string() + ": " + reading.error);
      done.insert(line);
      continue;
    }
    const StoreOutcome outcome = StoreRun(db, *reading.run);
    if (outcome.result == StoreResult::Failed) {
      summary.failure = outcome.error;
      break;
    }
    ++(outcome.result == StoreResult::Stored ? summary.stored : summary.alreadyStored);
    done.insert(line);
  }
  if (!spool.Remove(done) && summary.failure.empty()) summary.failure = spool.Error();
  const auto after = spool.Lines();
  // If the spool cannot be listed again, left falls back to the count at the start.
  summary.left = after ? after->size() : lines->size();
  return summary;
}

}  // namespace orvane::store
