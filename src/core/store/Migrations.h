#pragma once
// The schema of a line's database, in numbered migrations. Each one is applied once, in its
// own transaction, and recorded in schema_migrations; `orvane-cli db init` applies those a
// database lacks. A migration once released is never edited: a change is a new one.

#include <string>
#include <vector>

#include "core/store/Database.h"

namespace orvane::store {

struct Migration {
  int version;
  const char* name;
  const char* sql;
};

/// Every migration, in order; the last one's version is the schema this program writes.
const std::vector<Migration>& Migrations();
int LatestSchemaVersion();

struct MigrationResult {
  bool ok = false;
  std::string error;
  std::vector<int> applied;  // the versions applied now
  int version = 0;           // the database's version afterwards
};

/// Applies the missing migrations. Safe from several processes at once: they take turns on
/// an advisory lock, and each finds what the one before it applied.
MigrationResult MigrateSchema(CDatabase& db);

/// Empty when the database has the schema this program writes; otherwise what to do.
std::string SchemaProblem(CDatabase& db);

}  // namespace orvane::store
