#pragma once
// orvane-cli report: the line's yield over a period, from the line's database or from a
// folder of records, as one HTML page or one JSON object.

#include "CliOptions.h"
#include "CliReport.h"

namespace orvane::cli {

// The help of the report command and its options, for the option table.
inline constexpr const char* kReportSummary = "the line's yield over a period: an HTML page or JSON";
inline constexpr const char* kReportDetails = R"(
Reads the runs of the line's database (--db-config FILE, or else ORVANE_DB) or of a folder of
records (--records DIR: every *.json under it) and reports first-pass and final yield —
overall, per station and per day — the failures by measurement, each measurement's
histogram, mean, standard deviation, Cpk and marginal passes, and the retested units.
A unit's attempts are ordered by attempt number, then start time; first-pass yield counts
the units whose first attempt in the period passed, final yield those whose last attempt
passed. Days are UTC days; --until is included. --html writes one self-contained page
(--lang zh for Chinese); --json prints the same numbers as one object (its fields:
docs/test-plans.md). Records without a run id are left out and counted on standard error.
Exit status 2 (bad-value): a day that is not YYYY-MM-DD; 1 (db-failed): the database cannot
be reached or read; 5 (record-failed): the page cannot be written.)";
inline constexpr const char* kReportRecordsHelp = "read the records under DIR instead of the database";
inline constexpr const char* kReportSinceHelp = "the first day (UTC) of the period";
inline constexpr const char* kReportUntilHelp = "the last day (UTC) of the period, included";
inline constexpr const char* kReportPlanHelp = "only the runs of the plan of this name";
inline constexpr const char* kReportStationHelp = "only the runs of this station (host:port name)";
inline constexpr const char* kReportLangHelp = "the page's language (default en)";
inline constexpr const char* kReportHtmlHelp = "write the page to FILE";

/// orvane-cli report (--db-config FILE | ORVANE_DB | --records DIR) [--since DAY] [--until DAY]
/// [--plan NAME] [--station S] [--lang en|zh] (--html FILE | --json).
CommandResult ReportCommand(const CliOptions& options, CCliReport& report);

}  // namespace orvane::cli
