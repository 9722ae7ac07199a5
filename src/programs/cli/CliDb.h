#pragma once
// orvane-cli db: the line's PostgreSQL database — its tables (db init) and the spool of runs
// not stored yet (db push) — and the step of `test` that stores each run or spools it.

#include <filesystem>
#include <optional>

#include "CliOptions.h"
#include "CliReport.h"
#include "core/store/ConnectionSetting.h"
#include "core/store/Database.h"

namespace orvane::cli {

// The help of the db command and of --db-config, for the option table.
inline constexpr const char* kDbSummary = "the line's PostgreSQL database: init its tables, push the spool";
inline constexpr const char* kDbDetails = R"(
init creates the database's tables, or brings them up to this version of orvane-cli
(numbered migrations, recorded in the table schema_migrations). push stores the runs listed
in the records folder's spool (DIR/db-spool: the runs test could not store when it ran) and
takes each one stored out of it; a run already in the database is not stored twice.
The database: --db-config FILE, or else the environment variable ORVANE_DB, holding a libpq
connection string (host=db7 dbname=line user=station) or a service name of pg_service.conf.
The password goes in ~/.pgpass (or the file PGPASSFILE names), never in the string.
Connecting gives up after 5 s (connect_timeout=N in the string changes that).
With --json: init {"schema_version":1,"applied":[1]}; push {"stored":N,"already_stored":M,
"left":K}. Exit status 1 (db-failed): the database cannot be reached, refused or failed;
2: no database named or a password in its string (db-config), or spooled records that can
never be stored (bad-record: named, and taken out of the spool).)";
inline constexpr const char* kDbConfigHelp =
    "a file holding the line database's libpq connection string or service name (default: "
    "ORVANE_DB); no password in it: ~/.pgpass holds that";
inline constexpr const char* kDbRecordsHelp = "the records folder whose spool db push stores (default: here)";

/// The database a command names, and where it was named ("ORVANE_DB" or the file).
struct NamedDatabase {
  store::ConnectionSetting setting;
  std::string source;
};

/// The database --db-config or ORVANE_DB names; nullopt when neither does.
std::optional<NamedDatabase> DatabaseNamed(const CliOptions& options);
store::ConnectionOptions OptionsFor(const NamedDatabase& named);
/// "cannot reach the database (ORVANE_DB): why".
std::string Unreachable(const NamedDatabase& named, const std::string& why);

/// One line on standard error: `text` after "orvane-cli: ", or with --json `object`.
void Say(CCliReport& report, const nlohmann::json& object, const std::string& text);

/// orvane-cli db init | db push [--records DIR].
CommandResult DbCommand(const CliOptions& options, CCliReport& report);

enum class RunDelivery {
  NoDatabase,  // none named: nothing done
  Stored,      // in the database, now or before
  Spooled,     // in the records folder's spool for a later push
  NotStored,   // neither: the record cannot be stored, or the spool cannot be written
};

/// What `test` does once it has written `record` in `recordsFolder`: with a database named
/// (--db-config, ORVANE_DB) it pushes the folder's spool, then stores the record. When the
/// database cannot be reached, refuses or fails, the record goes into the spool. Anything but
/// Stored and NoDatabase is said in one line on standard error (a JSON object with --json);
/// the test's exit status is the unit's whatever this does.
RunDelivery StoreRunOrSpool(const CliOptions& options, CCliReport& report,
                            const std::filesystem::path& recordsFolder, const std::filesystem::path& record);

}  // namespace orvane::cli
