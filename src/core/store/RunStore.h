#pragma once
// One run stored in one transaction — the run, its steps, their measurements — or not at
// all. Idempotent by run id: a run already there is left as it is.

#include <string>

#include "core/store/Database.h"
#include "core/store/RunRows.h"

namespace orvane::store {

enum class StoreResult { Stored, AlreadyStored, Failed };

struct StoreOutcome {
  StoreResult result = StoreResult::Failed;
  std::string error;  // why it failed
};

StoreOutcome StoreRun(CDatabase& db, const RunRow& run);

}  // namespace orvane::store
