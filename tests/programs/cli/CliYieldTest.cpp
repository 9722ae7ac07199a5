// orvane-cli report against a real PostgreSQL server and a folder of the same records: both
// sources give the same report; the page, opened in headless Chromium, loads with no error,
// fetches nothing, runs no script, shows outside texts verbatim, and its yields and counts are
// those of an SQL query over the same runs and those of --json; every failure ends in its
// result.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "YieldPageTexts.h"
#include "core/store/RecordSpool.h"
#include "support/CliHarness.h"
#include "support/HeadlessChromium.h"
#include "support/PostgresCluster.h"
#include "support/RunRecords.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Four stations, two of them on bench-7; the last name holds a quote, an ampersand and angle
// brackets, so the page must show it as plain text.
const std::vector<std::string> kStations = {"bench-7:/dev/serial/by-id/usb-fixture1-if00-port0",
                                            "bench-7:/dev/serial/by-id/usb-fixture2-if00-port0",
                                            "bench-8:/dev/ttyUSB0", "bench-9\"&<i>:/dev/ttyS0"};
// Unit i == 5 gets this id; its pattern is pass then aborted, so it has two runs and appears in
// every unit list.
constexpr const char* kHostileUnit = "<script>alert(\"x\")</script>";

// Runs the program with its output sent to two files in `folder`, then reads them back; each call
// overwrites the previous call's files. If the spawn or wait fails, or the child ends by a signal,
// `status` keeps CliResult's default value.
CliResult Cli(const fs::path& folder, const std::vector<std::string>& args) {
  const pid_t pid = Spawn(ORVANE_CLI_PATH, args, folder / "cli.out", folder / "cli.err");
  CliResult result;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = ReadWholeFile(folder / "cli.out");
  result.err = ReadWholeFile(folder / "cli.err");
  return result;
}

/// A line's three days: units passing at once, after one or two retests on other stations, after
/// an error, or never; one retested across midnight, one tested at midnight; a run without a unit
/// id; a hostile unit id and station name. Returns the records written.
std::vector<fs::path> WriteLineRecords(const fs::path& folder) {
  // A fixed seed, so every run of the suite writes the same records.
  std::mt19937_64 random(40);
  std::vector<fs::path> written;
  // Unit i follows patterns[i % 6], one record per outcome with attempts 1, 2, 3 in order; for
  // example, i = 2 writes fail, fail, pass.
  const std::vector<std::vector<const char*>> patterns = {
      {"pass"}, {"fail", "pass"}, {"fail", "fail", "pass"}, {"error", "pass"}, {"fail"}, {"pass", "aborted"}};
  for (int i = 0; i < 36; ++i) {
    // Units are SN-1000 to SN-1035, except i == 5.
    const std::string unit = i == 5 ? kHostileUnit : "SN-" + std::to_string(1000 + i);
    const auto& outcomes = patterns[static_cast<std::size_t>(i) % patterns.size()];
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
      auto record = MakeRunRecord(random, unit, static_cast<int>(k + 1), outcomes[k],
                                  kStations[(static_cast<std::size_t>(i) + k) % kStations.size()]);
      char start[40];
      // Day of month 15 + i % 3, hour 8 + 2k and minute i; i = 4, k = 1 gives day 16 at
      // 10:04:01.005 UTC.
      std::snprintf(start, sizeof start, "2026-12-%02dT%02zu:%02d:01.005Z", 15 + i % 3, 8 + 2 * k, i);
      record["start"] = start;
      // 23:05 at -01:00 is 00:05 UTC on the following day, so the day groups must convert the
      // offset and must not read the local date.
      if (i == 7)  // its retest falls on the next UTC day, written with an offset
        record["start"] = k == 0 ? "2026-12-16T23:55:00.125Z" : "2026-12-16T23:05:00.5-01:00";
      // Exactly midnight: this run must fall in the new day, not the one before.
      if (i == 13 && k == 0) record["start"] = "2026-12-17T00:00:00Z";  // the first moment of a day
      written.push_back(WriteRunRecord(folder, record));
    }
  }
  // A null unit: the SQL below counts such a run as a unit of its own, keyed by its run id.
  auto unnamed = MakeRunRecord(random, "x", 1, "pass", kStations[0]);
  unnamed["unit"] = nullptr;
  unnamed["start"] = "2026-12-16T12:00:00Z";
  written.push_back(WriteRunRecord(folder, unnamed));
  return written;
}

// State shared by the whole suite: one server, one temporary folder, and the records loaded once
// in SetUpTestSuite.
class CliYieldTest : public ::testing::Test {
 protected:
  // If the server is not running, this returns early and `loaded_` stays false; SetUp checks
  // ORVANE_REQUIRE_POSTGRES before it asserts `loaded_`.
  static void SetUpTestSuite() {
    cluster_ = std::make_unique<CPostgresCluster>();
    files_ = std::make_unique<TempRoot>();
    if (!cluster_->Running()) return;
    const fs::path records = Records();
    const auto written = WriteLineRecords(records);
    // What only the folder holds: a record from before run ids, a copy of a record, a stray file.
    auto old = json::parse(ReadWholeFile(written[0]));
    // Without a run id, this copy is reported as skipped_without_run_id.
    old.erase("runId");
    std::ofstream(records / "old.json") << old.dump();
    fs::create_directories(records / "copies");
    // A byte-for-byte copy of written[1]; its repeated run id is reported as duplicate_run_ids.
    fs::copy_file(written[1], records / "copies" / "again.json");
    // The object is never closed, so the folder reader reports the file as not JSON.
    std::ofstream(records / "notes.json") << "{\"shift\": \"B\"";

    ::setenv("ORVANE_DB", cluster_->Conninfo().c_str(), 1);
    // Only the generated records go to the spool; the three extras exist in the folder alone.
    store::CRecordSpool spool(records);
    for (const fs::path& record : written) spool.Append(record);
    const CliResult init = Cli(files_->Path(), {"db", "init"});
    const CliResult push = Cli(files_->Path(), {"db", "push", "--records", records.string()});
    // Both init and push must exit with 0; their combined stderr becomes the message SetUp shows
    // when loading failed.
    loaded_ = init.status == 0 && push.status == 0;
    loadProblem_ = init.err + push.err;
  }
  static void TearDownTestSuite() {
    ::unsetenv("ORVANE_DB");
    cluster_.reset();
    files_.reset();
  }
  // ORVANE_DB is set again before each test because EveryFailureEndsInItsResult changes it or
  // unsets it.
  void SetUp() override {
    ORVANE_REQUIRE_POSTGRES(*cluster_);
    ASSERT_TRUE(loaded_) << loadProblem_;
    ::setenv("ORVANE_DB", cluster_->Conninfo().c_str(), 1);
  }

  static fs::path Records() { return files_->Path() / "records"; }
  // Each report runs in the suite folder, so cli.out and cli.err hold only the latest call.
  CliResult Report(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"report"};
    all.insert(all.end(), args.begin(), args.end());
    return Cli(files_->Path(), all);
  }

  static std::unique_ptr<CPostgresCluster> cluster_;
  static std::unique_ptr<TempRoot> files_;
  static bool loaded_;
  static std::string loadProblem_;
};

std::unique_ptr<CPostgresCluster> CliYieldTest::cluster_;
std::unique_ptr<TempRoot> CliYieldTest::files_;
bool CliYieldTest::loaded_ = false;
std::string CliYieldTest::loadProblem_;

TEST_F(CliYieldTest, TheDatabaseAndTheRecordsGiveTheSameReport) {
  // Each scope is reported from the database and from the folder, and the two JSON reports must be
  // equal. A start after all records gives an empty period.
  const std::vector<std::vector<std::string>> scopes = {
      {},
      {"--since", "2026-12-16"},
      {"--until", "2026-12-16"},
      {"--since", "2026-12-17", "--until", "2026-12-17"},
      {"--station", kStations[3]},
      {"--plan", "VNX520 end of line", "--station", kStations[0], "--since", "2026-12-16"},
      {"--plan", "another plan"},
      {"--since", "2027-01-01"},
  };
  // Holds each scope's run total; the checks at the end need 0, the full table count and at least
  // six distinct totals.
  std::set<std::int64_t> runCounts;
  for (const auto& scope : scopes) {
    std::vector<std::string> fromDb = {"--json"}, fromFolder = {"--json", "--records", Records().string()};
    fromDb.insert(fromDb.end(), scope.begin(), scope.end());
    fromFolder.insert(fromFolder.end(), scope.begin(), scope.end());
    const CliResult db = Report(fromDb), folder = Report(fromFolder);
    ASSERT_EQ(db.status, 0) << db.err;
    ASSERT_EQ(folder.status, 0) << folder.err;
    const json a = json::parse(db.out, nullptr, false), b = json::parse(folder.out, nullptr, false);
    ASSERT_TRUE(a.is_object()) << db.out;
    EXPECT_EQ(a, b) << "scope " << json(scope).dump() << "\ndatabase: " << a.dump() << "\nrecords:  " << b.dump();
    // A report without "runs" adds -1, which matches none of the final checks.
    runCounts.insert(a.value("runs", -1));

    // The folder's extras are said, each once, and none of them counts.
    EXPECT_EQ(db.err, "");
    // Each stderr line of the folder run is parsed alone; a line that is not JSON becomes a
    // discarded value and fails the comparison.
    const std::vector<json> said = [&] {
      std::vector<json> lines;
      std::istringstream in(folder.err);
      for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line, nullptr, false));
      return lines;
    }();
    // The three extras are reported once each, in this order, for every scope, including scopes
    // that select none of them. The database run prints nothing to stderr.
    EXPECT_EQ(said, (std::vector<json>{{{"skipped", (Records() / "notes.json").string() + ": not JSON"}},
                                       {{"skipped_without_run_id", 1}},
                                       {{"duplicate_run_ids", 1}}}))
        << folder.err;
  }
  EXPECT_TRUE(runCounts.count(0)) << "an empty period is among them";
  // Query returns rows as strings; count(*) gives one row.
  const auto stored = cluster_->Query("SELECT count(*) FROM runs");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(runCounts.count(std::stoll(stored[0]))) << "the whole history is among them";
  EXPECT_GE(runCounts.size(), 6u) << "the scopes select different runs";
}

/// The yields and counts the page shows, by group and key, from its DOM.
constexpr const char* kShownNumbers = R"(JSON.stringify({
  lang: document.documentElement.lang,
  scripts: document.scripts.length,
  text: document.body.innerText,
  groups: Array.from(document.querySelectorAll('[data-group]')).map(g => ({
    group: g.dataset.group, key: g.dataset.key,
    yields: Object.fromEntries(Array.from(g.querySelectorAll('[data-yield]')).map(e => [e.dataset.yield, e.innerText])),
    counts: Object.fromEntries(Array.from(g.querySelectorAll('[data-count]')).map(e => [e.dataset.count, e.innerText]))
  }))
}))";

/// group|key → "runs|units|first-pass text|final text", computed by the server alone.
std::map<std::string, std::string> YieldsBySql(const CPostgresCluster& cluster) {
  // Yields computed by the server alone. u is the unit id, or the run id for a run without one;
  // day is the UTC date of the start. Each run appears three times: overall, under its station and
  // under its day. Grouping also by unit_id IS NULL keeps a unit-less run apart from a unit whose
  // id equals a run id. A unit's first outcome is its lowest attempt, with ties broken by start
  // and then run id. Its last outcome is its highest attempt. For example, the unit with pass then
  // aborted counts toward first-pass yield but not final yield.
  const std::vector<std::string> rows = cluster.Query(R"(
    WITH r AS (SELECT *, coalesce(unit_id, run_id::text) AS u,
                      to_char(started_at AT TIME ZONE 'UTC', 'YYYY-MM-DD') AS day FROM runs),
    units AS (
      SELECT grp, key, u, count(*) AS runs,
             (array_agg(outcome ORDER BY attempt, started_at, run_id))[1] AS first_outcome,
             (array_agg(outcome ORDER BY attempt DESC, started_at DESC, run_id DESC))[1] AS last_outcome
      FROM (SELECT 'overall' AS grp, '' AS key, * FROM r
            UNION ALL SELECT 'station', station, * FROM r
            UNION ALL SELECT 'day', day, * FROM r) g
      GROUP BY grp, key, unit_id IS NULL, u),
    counted AS (
      SELECT grp, key, sum(runs) AS runs, count(*) AS units,
             count(*) FILTER (WHERE first_outcome = 'pass') AS first_pass,
             count(*) FILTER (WHERE last_outcome = 'pass') AS final_pass
      FROM units GROUP BY grp, key)
    SELECT grp || '|' || key, runs || '|' || units || '|' ||
           round(100.0 * first_pass / units, 1) || ' % (' || first_pass || '/' || units || ')|' ||
           round(100.0 * final_pass / units, 1) || ' % (' || final_pass || '/' || units || ')'
    FROM counted)");
  std::map<std::string, std::string> byGroup;
  for (const std::string& row : rows) {
    // The cut is the second '|', so the key is "grp|key" and the rest is the four numbers. This
    // works because no station name or day contains '|'. For the overall group the key is
    // "overall|".
    const std::size_t cut = row.find('|', row.find('|') + 1);
    byGroup[row.substr(0, cut)] = row.substr(cut + 1);
  }
  return byGroup;
}

/// The same four numbers as the page shows them.
std::map<std::string, std::string> YieldsShown(const json& shown) {
  std::map<std::string, std::string> byGroup;
  // Only the three groups the SQL forms are kept. A missing attribute becomes an empty string, so
  // a gap shows up as a mismatch.
  for (const json& g : shown["groups"]) {
    const std::string group = g.value("group", "");
    if (group != "overall" && group != "station" && group != "day") continue;
    byGroup[group + "|" + g.value("key", "")] = g["counts"].value("runs", "") + "|" + g["counts"].value("units", "") +
                                                 "|" + g["yields"].value("first-pass", "") + "|" +
                                                 g["yields"].value("final", "");
  }
  return byGroup;
}

/// The same from --json.
std::map<std::string, std::string> YieldsInJson(const json& report) {
  // Runs and units become -1 when missing. The report's top level carries the overall figures,
  // which is why line(report) is used for the overall key.
  auto line = [](const json& g) {
    return std::to_string(g.value("runs", -1)) + "|" + std::to_string(g.value("units", -1)) + "|" +
           g["first_pass_yield"].value("text", "") + "|" + g["final_yield"].value("text", "");
  };
  std::map<std::string, std::string> byGroup = {{"overall|", line(report)}};
  for (const json& g : report["stations"]) byGroup["station|" + g.value("station", "")] = line(g);
  for (const json& g : report["days"]) byGroup["day|" + g.value("day", "")] = line(g);
  return byGroup;
}

TEST_F(CliYieldTest, ThePageShowsInChromiumWhatTheDatabaseHolds) {
  ORVANE_REQUIRE_CHROMIUM();
  const CliResult asJson = Report({"--json"});
  ASSERT_EQ(asJson.status, 0) << asJson.err;
  const json report = json::parse(asJson.out);
  const auto bySql = YieldsBySql(*cluster_);
  // Eight keys: overall, four stations and days 15, 16 and 17. The retest at 00:05 UTC still lands
  // in day 17.
  ASSERT_EQ(bySql.size(), 1 + kStations.size() + 3) << "overall, four stations, three days";
  EXPECT_EQ(YieldsInJson(report), bySql);

  // The --lang argument, the text table language and the lang attribute the page must declare.
  for (const auto& [lang, language, htmlLang] :
       {std::tuple{"en", cli::PageLanguage::English, "en"}, std::tuple{"zh", cli::PageLanguage::Chinese, "zh-CN"}}) {
    SCOPED_TRACE(lang);
    const fs::path page = files_->Path() / (std::string("yield-") + lang + ".html");
    const CliResult made = Report({"--html", page.string(), "--lang", lang});
    ASSERT_EQ(made.status, 0) << made.err;
    // Stdout is one summary line whose yields and run count match --json.
    EXPECT_EQ(made.out, "first-pass yield " + report["first_pass_yield"].value("text", "") + ", final yield " +
                            report["final_yield"].value("text", "") + ", " +
                            std::to_string(report.value("runs", 0)) + " runs: " + page.string() + "\n");

    // Runs kShownNumbers in the loaded page. Its result is a JSON string, which is parsed again
    // below.
    const BrowserPage shown = CHeadlessChromium::Open(page, kShownNumbers);
    ASSERT_EQ(shown.failure, "");
    EXPECT_TRUE(shown.loaded);
    // Open reports console errors, exceptions and failed loads here, as the broken-page test below
    // shows; the page must produce none.
    EXPECT_EQ(shown.problems, std::vector<std::string>{}) << "errors or requests while the page loaded";
    const json dom = json::parse(shown.value.get<std::string>(), nullptr, false);
    ASSERT_TRUE(dom.is_object()) << shown.value;
    EXPECT_EQ(dom.value("lang", ""), htmlLang);
    EXPECT_EQ(dom.value("scripts", -1), 0);
    EXPECT_EQ(YieldsShown(dom), bySql);

    // Outside texts are shown as they are, not interpreted.
    const std::string text = dom.value("text", "");
    EXPECT_NE(text.find(kHostileUnit), std::string::npos) << "the hostile unit is retested and listed";
    EXPECT_NE(text.find(kStations[3]), std::string::npos);
    // Every word of the page in the page's language.
    for (int t = 1; t < static_cast<int>(cli::PageText::kCount); ++t) {
      const auto id = static_cast<cli::PageText>(t);
      const std::string_view english = cli::TextOf(cli::PageLanguage::English, id);
      const std::string_view chinese = cli::TextOf(cli::PageLanguage::Chinese, id);
      EXPECT_NE(english, chinese) << "text " << t << " is not translated";
      // Only English texts longer than four characters, and not kept verbatim inside their Chinese
      // text, are searched for. Short words and kept terms would otherwise match by chance.
      if (language == cli::PageLanguage::Chinese && english.size() > 4 && chinese.find(english) == std::string::npos) {
        EXPECT_EQ(text.find(english), std::string::npos) << "English on the Chinese page: " << english;
      }
    }
    EXPECT_NE(text.find(cli::TextOf(language, cli::PageText::FirstPassYield)), std::string::npos);
  }
}

// Checks the checker: a missing image, a console error and a call to an undefined function must
// each show up among the problems, while the title is still returned.
TEST_F(CliYieldTest, TheBrowserCheckCatchesAPageThatFails) {
  ORVANE_REQUIRE_CHROMIUM();
  const fs::path page = files_->Path() / "broken.html";
  std::ofstream(page) << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>t</title></head>"
                         "<body><img src=\"missing.png\"><script>console.error('boom'); undefinedCall();</script>"
                         "</body></html>";
  const BrowserPage shown = CHeadlessChromium::Open(page, "document.title");
  ASSERT_EQ(shown.failure, "");
  EXPECT_EQ(shown.value, "t");
  std::string all;
  for (const std::string& p : shown.problems) all += p + "\n";
  EXPECT_NE(all.find("missing.png"), std::string::npos) << all;
  EXPECT_NE(all.find("console: "), std::string::npos) << all;
  EXPECT_NE(all.find("exception: "), std::string::npos) << all;
}

// Each case sets ORVANE_DB, runs report and expects its exit status, empty stdout and the given
// words on stderr.
TEST_F(CliYieldTest, EveryFailureEndsInItsResult) {
  // A database without tables, used by the last case; the second argument makes Query run in the
  // postgres database.
  cluster_->Query("CREATE DATABASE no_tables", "postgres");
  // The parent folder is never created, so writing the page fails with status 5. The final check
  // confirms that no case left the file behind.
  const std::string page = (files_->Path() / "missing-folder" / "page.html").string();
  // In libpq, a host that is a path names a Unix socket directory; nothing listens in this one.
  const std::string noServer = "host=" + (files_->Path() / "no-server").string() + " dbname=line";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string database;  // ORVANE_DB: "db", "no_tables", a setting; empty: unset
    int status;
    const char* code;  // checked with --json
    const char* words;
  } cases[] = {
      {"a day that is not one", {"--json", "--since", "2026-12-32"}, "db", 2, "bad-value", "--since"},
      {"a day in another form", {"--json", "--until", "16.12.2026"}, "db", 2, "bad-value", "--until"},
      {"a period that ends before it begins", {"--json", "--since", "2026-12-17", "--until", "2026-12-16"}, "db", 2,
       "bad-value", "is after"},
      {"a language the page has not", {"--html", page, "--lang", "fr"}, "db", 2, "", "--lang"},
      {"neither --html nor --json", {}, "db", 2, "", "--html FILE"},
      {"both --html and --json", {"--json", "--html", page}, "db", 2, "usage", "--html FILE"},
      {"two sources", {"--json", "--records", "x", "--db-config", "y"}, "db", 2, "usage", "two sources"},
      {"no source", {"--json"}, "", 2, "db-config", "no runs named"},
      {"no records folder", {"--json", "--records", page}, "", 2, "usage", "no such records folder"},
      {"a page that cannot be written", {"--html", page}, "db", 5, "", "could not be written"},
      {"no server", {"--json"}, noServer, 1, "db-failed", "cannot reach the database"},
      {"no tables", {"--json"}, "no_tables", 1, "db-failed", "db init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // "db" and "no_tables" select the test server's databases, an empty value unsets the variable,
    // and any other value is used as the setting itself.
    if (c.database.empty())
      ::unsetenv("ORVANE_DB");
    else if (c.database == "db")
      ::setenv("ORVANE_DB", cluster_->Conninfo().c_str(), 1);
    else if (c.database == "no_tables")
      ::setenv("ORVANE_DB", cluster_->Conninfo("no_tables").c_str(), 1);
    else
      ::setenv("ORVANE_DB", c.database.c_str(), 1);
    const CliResult r = Report(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    // With --json the error is one object with the result's code.
    if (std::find(c.args.begin(), c.args.end(), "--json") != c.args.end()) {
      // With --json, stderr as a whole must parse as one object whose "error" is the case's code.
      EXPECT_EQ(json::parse(r.err, nullptr, false).value("error", ""), c.code) << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(page));
}

}  // namespace
}  // namespace orvane::test
