/*
 * Works out which database a command names, with a --db-config file taking precedence over
 * ORVANE_DB, and turns that setting into connection options. It runs db init (schema migrations)
 * and db push (spooled records into the database). StoreRunOrSpool is the path `test` takes: it
 * reads the new run record, pushes whatever the spool already holds, then stores the run. Any
 * failure after the record is read appends the record to the folder's spool instead. Every message
 * goes to standard error, as JSON or as text depending on the report's mode.
 */
#include "CliDb.h"

#include <cstdlib>
#include <optional>

#include "core/settings/AtomicFile.h"
#include "core/store/ConnectionSetting.h"
#include "core/store/Database.h"
#include "core/store/Migrations.h"
#include "core/store/RecordSpool.h"
#include "core/store/RunRecordReader.h"
#include "core/store/RunStore.h"
#include "core/store/SpoolPush.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;
using store::CDatabase;

// The limit ReadSmallFile is given for a --db-config file; any status other than Ok becomes a
// setting-read failure.
constexpr std::size_t kMaxSettingBytes = 64 * 1024;

}  // namespace

std::optional<NamedDatabase> DatabaseNamed(const CliOptions& o) {
  // The file wins over ORVANE_DB. An unreadable file still returns a NamedDatabase, with its
  // failure carried in the setting, so callers report a bad setting (or spool) rather than "no
  // database named".
  if (const auto file = CommandOption(o, "--db-config")) {
    const FileReadResult text = ReadSmallFile(*file, kMaxSettingBytes);
    if (text.status != FileReadStatus::Ok)
      return NamedDatabase{{{}, "cannot read the database's setting " + *file}, *file};
    return NamedDatabase{store::ReadConnectionSetting(text.bytes, *file), *file};
  }
  const char* env = std::getenv("ORVANE_DB");
  // An unset or empty ORVANE_DB means no database is named, so `test` gets NoDatabase and stores
  // nothing.
  if (!env || !*env) return std::nullopt;
  return NamedDatabase{store::ReadConnectionSetting(env, "ORVANE_DB"), "ORVANE_DB"};
}

// Only conninfo and source come from the setting; every other ConnectionOptions field keeps its
// default unless a caller changes it, as Init does.
store::ConnectionOptions OptionsFor(const NamedDatabase& named) {
  store::ConnectionOptions options;
  options.conninfo = named.setting.conninfo;
  options.source = named.source;
  return options;
}

std::string Unreachable(const NamedDatabase& named, const std::string& why) {
  return "cannot reach the database (" + named.source + "): " + why;
}

void Say(CCliReport& report, const nlohmann::json& object, const std::string& text) {
  if (report.Json())
    report.Err() << object.dump() << '\n';
  else
    report.Err() << "orvane-cli: " << text << '\n';
  report.Err().flush();
}

namespace {

// StoreRunOrSpool's way of naming dropped records; Push reports them through report.Error instead.
void SayBadRecords(CCliReport& report, const store::PushSummary& summary) {
  for (const std::string& bad : summary.badRecords)
    Say(report, {{"bad_record", bad}}, "taken out of the spool, it can never be stored: " + bad);
}

CommandResult Init(const NamedDatabase& named, CCliReport& report) {
  store::ConnectionOptions options = OptionsFor(named);
  options.statementSeconds = 0;  // an index on a long history takes its time
  CDatabase db;
  if (!db.Connect(options)) return report.Fail(CommandResult::DbFailed, Unreachable(named, db.Error()));
  const store::MigrationResult m = store::MigrateSchema(db);
  if (!m.ok) return report.Fail(CommandResult::DbFailed, "the tables could not be made: " + m.error);
  std::string applied;
  // Builds the text form of the applied list: applied {2,3} gives "2,3", and an empty list prints
  // "none" in text but [] in JSON.
  for (int version : m.applied) applied += (applied.empty() ? "" : ",") + std::to_string(version);
  report.Result({{"schema_version", m.version}, {"applied", m.applied}},
                "schema_version=" + std::to_string(m.version) + " applied=" + (applied.empty() ? "none" : applied));
  return CommandResult::Done;
}

CommandResult Push(const CliOptions& o, const NamedDatabase& named, CCliReport& report) {
  const fs::path folder = CommandOption(o, "--records").value_or(".");
  std::error_code ec;
  // A missing folder is the user's mistake, so it ends with Usage. The error_code overload keeps a
  // failing stat from throwing.
  if (!fs::is_directory(folder, ec)) return report.Fail(CommandResult::Usage, "no such records folder: " + folder.string());
  CDatabase db;
  if (!db.Connect(OptionsFor(named))) return report.Fail(CommandResult::DbFailed, Unreachable(named, db.Error()));
  // The schema is checked before the spool is touched, so nothing is taken out of it against
  // tables that are not ready.
  if (const std::string problem = store::SchemaProblem(db); !problem.empty())
    return report.Fail(CommandResult::DbFailed, problem);
  store::CRecordSpool spool(folder);
  const store::PushSummary summary = store::PushSpool(db, spool);
  for (const std::string& bad : summary.badRecords) report.Error("taken out of the spool, it can never be stored: " + bad);
  // Counts are reported before the failure check, so a push that stops partway still shows what it
  // stored.
  report.Result({{"stored", summary.stored}, {"already_stored", summary.alreadyStored}, {"left", summary.left}},
                "stored=" + std::to_string(summary.stored) + " already_stored=" + std::to_string(summary.alreadyStored) +
                    " left=" + std::to_string(summary.left));
  if (!summary.failure.empty())
    return report.Fail(CommandResult::DbFailed,
                       "the push stopped: " + summary.failure + "; " + std::to_string(summary.left) +
                           " records stay in " + spool.File().string());
  // Records that can never be stored give BadRecord even when every other record was stored.
  return summary.badRecords.empty() ? CommandResult::Done : CommandResult::BadRecord;
}

}  // namespace

CommandResult DbCommand(const CliOptions& o, CCliReport& report) {
  const auto& words = CommandWords(o);
  // Exactly one word is accepted: "db init push" and a bare "db" are both usage errors.
  if (words.size() != 1 || (words[0] != "init" && words[0] != "push"))
    return report.Fail(CommandResult::Usage, "db takes init or push");
  // CommandFlag also counts value options, so "--records DIR" given to init is caught here.
  if (words[0] == "init" && CommandFlag(o, "--records"))
    return report.Fail(CommandResult::Usage, "--records is for db push");
  const auto named = DatabaseNamed(o);
  if (!named)
    return report.Fail(CommandResult::DbConfig, "no database named: --db-config FILE, or ORVANE_DB in the environment");
  // A database that is named but whose setting carries an error is refused before any connection
  // is tried.
  if (!named->setting.error.empty()) return report.Fail(CommandResult::DbConfig, named->setting.error);
  return words[0] == "init" ? Init(*named, report) : Push(o, *named, report);
}

RunDelivery StoreRunOrSpool(const CliOptions& o, CCliReport& report, const fs::path& recordsFolder,
                            const fs::path& record) {
  const auto named = DatabaseNamed(o);
  if (!named) return RunDelivery::NoDatabase;
  const store::RunRecordReading reading = store::ReadRunRecordFile(record);
  // A record that cannot be read is not spooled, since a later push could not store it either.
  if (!reading.run) {
    Say(report, {{"not_stored", record.string()}, {"message", reading.error}},
        "the run cannot go to the database: " + record.string() + ": " + reading.error);
    return RunDelivery::NotStored;
  }
  store::CRecordSpool spool(recordsFolder);
  // Every failure after the record is read ends here. It returns NotStored only when the spool
  // itself cannot take the record, and Spooled otherwise.
  auto spoolIt = [&](const std::string& why) {
    if (!spool.Append(record)) {
      Say(report, {{"not_stored", record.string()}, {"message", why + "; " + spool.Error()}},
          "the run is neither in the database (" + why + ") nor in the spool (" + spool.Error() + ")");
      return RunDelivery::NotStored;
    }
    Say(report, {{"spooled", record.string()}, {"spool", spool.File().string()}, {"message", why}},
        "the run is not in the database: " + why + "; its record is spooled in " + spool.File().string() +
            " for orvane-cli db push");
    return RunDelivery::Spooled;
  };
  // A broken setting still spools the record, so a later push can store it once the setting is
  // corrected.
  if (!named->setting.error.empty()) return spoolIt(named->setting.error);
  CDatabase db;
  if (!db.Connect(OptionsFor(*named))) return spoolIt(Unreachable(*named, db.Error()));
  // What waits in the spool goes first, in its order.
  const store::PushSummary pushed = store::PushSpool(db, spool);
  SayBadRecords(report, pushed);
  // When the older spool cannot be pushed, the new record is appended behind it rather than stored
  // ahead of it.
  if (!pushed.failure.empty()) return spoolIt(pushed.failure);
  const store::StoreOutcome stored = store::StoreRun(db, *reading.run);
  // Only Failed spools the record; any other StoreResult, such as a run already stored, counts as
  // Stored.
  if (stored.result == store::StoreResult::Failed) return spoolIt(stored.error);
  return RunDelivery::Stored;
}

}  // namespace orvane::cli
