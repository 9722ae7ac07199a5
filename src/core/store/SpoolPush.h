#pragma once
// A push: the spooled records into the database, each taken out of the spool once it is
// there. The records stay where they are; only the spool's lines go.

#include <string>
#include <vector>

#include "core/store/Database.h"
#include "core/store/RecordSpool.h"

namespace orvane::store {

struct PushSummary {
  int stored = 0;
  int alreadyStored = 0;
  // "path: why" of each line whose record cannot be stored at all (gone, not a record):
  // taken out of the spool, or it would be tried for ever.
  std::vector<std::string> badRecords;
  std::size_t left = 0;  // lines still in the spool afterwards
  std::string failure;   // why the push stopped early (the database, the spool); empty if not
};

/// Pushes what the spool held when it began; stops at the first failure of the database,
/// keeping that line and the ones after it.
PushSummary PushSpool(CDatabase& db, CRecordSpool& spool);

}  // namespace orvane::store
