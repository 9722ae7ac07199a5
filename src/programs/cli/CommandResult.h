#pragma once
// How a run of orvane-cli ended: one result per run, and the one table that gives each
// result its exit status and its JSON error code.

#include <string_view>

namespace orvane::cli {

enum class CommandResult {
  Done,          // done: acknowledged, answered or sent, as the command promises
  NoAnswer,      // the module did not answer or acknowledge within the timeout
  Usage,         // the command line
  BadValue,      // a value out of range or not a number; nothing sent
  Refused,       // the model, its page or the protocol cannot take it; nothing sent
  BadPlan,       // test: the plan cannot be read or is not valid; nothing sent
  PortFailed,    // the port could not be opened, or failed during the run
  TestFailed,    // test: the unit failed a limit
  RecordFailed,  // a recording, a record or a log could not be written
  Interrupted,   // a signal (for test also the operator's input ending) ended it early
  DbFailed,      // db: the database cannot be reached, refused or failed
  DbConfig,      // db: no database named, or its setting cannot be used
  BadRecord,     // db push: a spooled record can never be stored
};

struct CommandResultRow {
  CommandResult result;
  int status;
  std::string_view code;     // the "error" of the JSON error object; empty for Done
  std::string_view meaning;  // for the help text and the README
};

inline constexpr CommandResultRow kCommandResults[] = {
    {CommandResult::Done, 0, "", "done"},
    {CommandResult::NoAnswer, 1, "no-answer", "no answer or acknowledgement within the timeout"},
    {CommandResult::Usage, 2, "usage", "the command line"},
    {CommandResult::BadValue, 2, "bad-value", "a value out of range or not a number"},
    {CommandResult::Refused, 2, "refused", "the model, its page or the protocol cannot take it"},
    {CommandResult::BadPlan, 2, "bad-plan", "test: the plan cannot be read or is not valid"},
    {CommandResult::PortFailed, 3, "port-failed",
     "the port could not be opened, or failed during the run"},
    {CommandResult::TestFailed, 4, "test-failed", "test: the unit failed a limit"},
    {CommandResult::RecordFailed, 5, "record-failed",
     "a recording, a test record or a unit log could not be written"},
    {CommandResult::DbFailed, 1, "db-failed", "db: the database cannot be reached, refused or failed"},
    {CommandResult::DbConfig, 2, "db-config",
     "db: no database named, or a password in its connection string"},
    {CommandResult::BadRecord, 2, "bad-record",
     "db push: spooled records that can never be stored (named, and taken out of the spool)"},
    {CommandResult::Interrupted, 130, "interrupted",
     "SIGINT, SIGTERM or SIGHUP ended the command early (test: also the end of the operator's "
     "input; the run is recorded as aborted)"},
};

constexpr const CommandResultRow& RowOf(CommandResult result) {
  for (const CommandResultRow& row : kCommandResults)
    if (row.result == result) return row;
  return kCommandResults[0];
}

constexpr int ExitStatusOf(CommandResult result) { return RowOf(result).status; }
constexpr std::string_view ErrorCodeOf(CommandResult result) { return RowOf(result).code; }

}  // namespace orvane::cli
