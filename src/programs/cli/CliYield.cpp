/*
 * Carries out the yield report command: it checks the flags, turns --since and --until into a
 * range of days, reads runs into a tally from either a records folder or the database, and then
 * prints JSON or writes an HTML page. Every input problem ends the command early with its own
 * result kind: Usage, BadValue, DbConfig, DbFailed or RecordFailed. ReportSource records which
 * source fed the tally, so the page header can name it.
 */
#include "CliYield.h"

#include <chrono>
#include <filesystem>

#include "CliDb.h"
#include "YieldJson.h"
#include "YieldPage.h"
#include "core/settings/AtomicFile.h"
#include "core/store/Migrations.h"
#include "core/store/YieldFromDatabase.h"
#include "core/store/YieldFromRecords.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

// A report reads a long history; each batch of it still has a limit.
constexpr double kReportStatementSeconds = 300;

// Which source filled the tally, kept for the HTML page header.
struct ReportSource {
  bool fromDatabase = true;
  std::string name;  // the database's setting, or the records folder
};

/// The scope of the days and names asked for, or in `error` why there is none.
std::optional<yield::ReportScope> ScopeOf(const ReportRequest& q, std::string& error) {
  yield::ReportScope scope;
  scope.plan = q.plan;
  scope.station = q.station;
  // from is set only when the day parses; when it does not, the error quotes the text as it was
  // given.
  if (q.since && !(scope.from = yield::ParseUtcDay(*q.since))) {
    error = "--since: a day as YYYY-MM-DD, not " + *q.since;
    return std::nullopt;
  }
  if (q.until) {
    const auto last = yield::ParseUtcDay(*q.until);
    if (!last) {
      error = "--until: a day as YYYY-MM-DD, not " + *q.until;
      return std::nullopt;
    }
    // --until includes its whole day: day D gives before = D + kMicrosPerDay, the first moment of
    // the next day.
    scope.before = *last + yield::kMicrosPerDay;
  }
  // Only a --since day later than the --until day is rejected; the same day for both gives a
  // one-day range.
  if (scope.from && scope.before && *scope.from >= *scope.before) {
    error = "--since " + *q.since + " is after --until " + *q.until;
    return std::nullopt;
  }
  return scope;
}

CommandResult FromDatabase(const CliOptions& o, const yield::ReportScope& scope, yield::CYieldTally& tally,
                           ReportSource& source, CCliReport& report) {
  const auto named = DatabaseNamed(o);
  if (!named)
    return report.Fail(CommandResult::DbConfig,
                       "no runs named: --records DIR, or the database as --db-config FILE or ORVANE_DB");
  if (!named->setting.error.empty()) return report.Fail(CommandResult::DbConfig, named->setting.error);
  source = {true, named->source};
  store::ConnectionOptions options = OptionsFor(*named);
  // Each statement of the long read may run for up to 300 s.
  options.statementSeconds = kReportStatementSeconds;
  store::CDatabase db;
  if (!db.Connect(options)) return report.Fail(CommandResult::DbFailed, Unreachable(*named, db.Error()));
  // The schema is checked before any run is read, so a mismatch is reported by itself and not as a
  // read failure.
  if (const std::string problem = store::SchemaProblem(db); !problem.empty())
    return report.Fail(CommandResult::DbFailed, problem);
  if (const std::string problem = store::ReadDatabaseRuns(db, scope, tally); !problem.empty())
    return report.Fail(CommandResult::DbFailed, "the runs could not be read: " + problem);
  return CommandResult::Done;
}

CommandResult FromRecords(const fs::path& folder, const yield::ReportScope& scope, yield::CYieldTally& tally,
                          ReportSource& source, CCliReport& report) {
  std::error_code ec;
  // The error_code overload makes a missing or unreadable path return false instead of throwing;
  // both cases end with Usage.
  if (!fs::is_directory(folder, ec)) return report.Fail(CommandResult::Usage, "no such records folder: " + folder.string());
  source = {false, folder.string()};
  const store::RecordsFolderReading reading = store::ReadRecordsFolder(folder, scope, tally);
  if (!reading.error.empty()) return report.Fail(CommandResult::Usage, "cannot read the records folder " + reading.error);
  // Skipped files, records without a run id and repeated run ids are each reported, but none of
  // them stops the report.
  for (const std::string& file : reading.unreadable)
    Say(report, {{"skipped", file}}, "skipped, not a run record: " + file);
  if (reading.withoutRunId > 0)
    Say(report, {{"skipped_without_run_id", reading.withoutRunId}},
        "skipped " + std::to_string(reading.withoutRunId) +
            " records without a run id (written before records carried one)");
  if (reading.duplicates > 0)
    Say(report, {{"duplicate_run_ids", reading.duplicates}},
        std::to_string(reading.duplicates) + " records repeat a run id met before; each run counts once");
  return CommandResult::Done;
}

}  // namespace

CommandResult ReportCommand(const CliOptions& o, CCliReport& report) {
  const auto html = CommandOption(o, "--html");
  // Exactly one output is needed: giving both --html and --json, or neither, is a usage error.
  if (html.has_value() == o.json) return report.Fail(CommandResult::Usage, "report needs one of --html FILE and --json");
  const auto records = CommandOption(o, "--records");
  // Only --db-config conflicts with --records; when ORVANE_DB is set alongside --records, the
  // folder is used.
  if (records && CommandOption(o, "--db-config"))
    return report.Fail(CommandResult::Usage, "--records and --db-config name two sources: give one");
  const std::string lang = CommandOption(o, "--lang").value_or("en");
  if (lang != "en" && lang != "zh") return report.Fail(CommandResult::BadValue, "--lang: en or zh, not " + lang);

  const ReportRequest request{CommandOption(o, "--since"), CommandOption(o, "--until"), CommandOption(o, "--plan"),
                              CommandOption(o, "--station")};
  std::string error;
  const auto scope = ScopeOf(request, error);
  if (!scope) return report.Fail(CommandResult::BadValue, error);

  yield::CYieldTally tally;
  ReportSource source;
  const CommandResult read = records ? FromRecords(*records, *scope, tally, source, report)
                                     : FromDatabase(o, *scope, tally, source, report);
  if (read != CommandResult::Done) return read;
  const yield::YieldReport result = tally.Finish();

  if (o.json) {
    // JSON output gets no text line.
    report.Result(YieldJson(request, result), "");
    return CommandResult::Done;
  }
  const YieldPageHeader header{lang == "zh" ? PageLanguage::Chinese : PageLanguage::English, request,
                               source.fromDatabase, source.name, IsoTimestamp(std::chrono::system_clock::now())};
  // The page replaces the file as a whole, so a failed write does not leave a half-written page.
  if (!ReplaceFileAtomically(*html, YieldPage(header, result)))
    return report.Fail(CommandResult::RecordFailed, "the page could not be written: " + *html);
  // The summary gives both yields, the run count and the page's absolute path.
  report.Result({}, "first-pass yield " + yield::YieldText(result.overall.firstPass) + ", final yield " +
                        yield::YieldText(result.overall.final) + ", " + std::to_string(result.overall.runs) +
                        " runs: " + fs::absolute(*html).string());
  return CommandResult::Done;
}

}  // namespace orvane::cli
