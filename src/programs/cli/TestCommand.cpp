/*
 * Runs one test plan on one unit and writes the attempt's record. It reads and parses the plan,
 * opens the unit's folder under the records folder, and refuses a unit that already has as many
 * attempts as the plan allows. It then opens the unit's log and fills a RunRecord with the plan's
 * hash, the attempt number and the identified port. Device, prompt and runner live only in an
 * inner block, so the port is closed and the log flushed before the end time is taken. The record
 * is written, then handed to StoreRunOrSpool, and the outcome becomes the result line and the
 * command's result.
 */
#include "TestCommand.h"

#include <filesystem>

#include "CliDb.h"
#include "OrvaneVersion.h"
#include "TestSessionDevice.h"
#include "TestTerminalPrompt.h"
#include "core/plan/PlanDigest.h"
#include "core/plan/TestPlan.h"
#include "core/plan/TestRecord.h"
#include "core/plan/TestRunner.h"
#include "core/plan/UnitFolder.h"
#include "core/plan/UnitLog.h"
#include "core/serial/PortList.h"
#include "core/settings/AtomicFile.h"

namespace orvane::cli {

using namespace plan;

namespace {

namespace fs = std::filesystem;

// The size cap passed to ReadSmallFile for a plan: 1 << 20 = 1,048,576 bytes.
constexpr std::size_t kMaxPlanBytes = 1 << 20;

/// The port's device and its by-id name, as the port list shows them.
void IdentifyPort(const CliOptions& o, RunRecord& record) {
  CPortList ports(PortRoots{o.portLinks});
  // A name starting with "COM" is looked up by its number in the port list; any other name is
  // taken as a device path.
  const bool numbered = o.port.rfind("COM", 0) == 0;
  const int com = numbered ? ParseComNumber(o.port) : 0;
  record.portName = o.port;
  record.portDevice = numbered ? ports.DevicePath(com) : o.port;
  std::error_code ec;
  // When this resolution fails, `ec` stays set and only a number match can find the entry; a path
  // given through a link still matches the entry it resolves to.
  const fs::path wanted = fs::weakly_canonical(record.portDevice, ec);
  for (const PortEntry& entry : ports.Enumerate()) {
    const bool same = (numbered && entry.comNumber == com) ||
                      (!ec && fs::weakly_canonical(entry.device, ec) == wanted && !ec);
    // The first matching entry wins; with none, the device stays as named and portById is not set.
    if (!same) continue;
    record.portDevice = entry.device;
    record.portById = entry.identity.byId;
    break;
  }
}

/// `value` in double quotes, with `"` and `\` escaped: a field of the one-line result that a
/// script can split on spaces whatever the unit id holds.
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    // A newline becomes the two characters \n, so the result stays on one line: a"b gives "a\"b".
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

CommandResult TestCommand(const CliOptions& o, CCliReport& report) {
  const auto& words = CommandWords(o);
  if (words.size() != 1) return report.Fail(CommandResult::Usage, "test takes one plan file");
  const std::string& planPath = words[0];
  const FileReadResult planFile = ReadSmallFile(planPath, kMaxPlanBytes);
  if (planFile.status != FileReadStatus::Ok)
    return report.Fail(CommandResult::BadPlan, "cannot read the plan " + planPath);
  std::string error;
  const auto plan = ParseTestPlan(planFile.bytes, o.textProtocol, error);
  if (!plan) return report.Fail(CommandResult::BadPlan, planPath + ": " + error);

  const auto unitId = CommandOption(o, "--unit-id");
  // An option given without a value is a usage error; leaving it out tests a unit without an id,
  // as the empty string.
  if (CommandFlag(o, "--unit-id") && (!unitId || unitId->empty()))
    return report.Fail(CommandResult::Usage, "--unit-id needs a value");
  const auto recordsOption = CommandOption(o, "--records");
  if (CommandFlag(o, "--records") && (!recordsOption || recordsOption->empty()))
    return report.Fail(CommandResult::Usage, "--records needs a folder");
  std::error_code ec;
  // The records folder defaults to the current one, made absolute so the record path in the result
  // is absolute too.
  const fs::path records = fs::absolute(recordsOption.value_or("."), ec);
  if (!fs::is_directory(records, ec))
    return report.Fail(CommandResult::Usage, "no such records folder: " + records.string());

  const std::string unit = unitId.value_or("");
  auto folder = CUnitFolder::Open(records, unit, error);
  if (!folder) return report.Fail(CommandResult::RecordFailed, error);
  const auto history = folder->History();
  // With maxAttempts 3 and three past attempts, the run is refused before anything is sent, and
  // each past attempt is listed.
  if (plan->maxAttempts && static_cast<int>(history.size()) >= *plan->maxAttempts) {
    std::string past;
    for (const PastAttempt& a : history)
      past += "\n  attempt " + std::to_string(a.attempt) + ": " + a.outcome + " " + a.start;
    return report.Fail(CommandResult::Refused,
                       "unit " + (unit.empty() ? std::string("without an id") : unit) + " has had " +
                           std::to_string(history.size()) + " attempts, as many as the plan allows (" +
                           std::to_string(*plan->maxAttempts) + "):" + past);
  }
  // Opened before the port, so a log that cannot be written sends nothing.
  CUnitLog log(folder->LogPath().string());
  if (!log.IsOpen())
    return report.Fail(CommandResult::RecordFailed, "cannot write the unit's log " + folder->LogPath().string());

  // The plan names the product; the command line the station's port.
  CliOptions sessionOptions = o;
  sessionOptions.model = plan->model;
  // Each setting the plan gives overrides the command line; one it leaves out keeps the command
  // line's value.
  if (plan->textProtocol) sessionOptions.textProtocol = *plan->textProtocol;
  if (plan->baud) sessionOptions.baud = *plan->baud;
  if (plan->address) sessionOptions.address = *plan->address;
  sessionOptions.traffic = false;  // the runner passes the traffic on itself

  RunRecord record;
  record.runId = NewRunId();
  // One past the last attempt in the history: a history ending at attempt 2 gives 3.
  record.attempt = history.empty() ? 1 : history.back().attempt + 1;
  record.unitId = unit;
  record.planName = plan->name;
  record.planFile = fs::absolute(planPath, ec).string();
  // The hash is taken over the exact bytes read, not over the parsed plan.
  record.planSha256 = Sha256Hex(planFile.bytes);
  record.toolVersion = ORVANE_VERSION;
  record.model = plan->model;
  record.protocol = sessionOptions.textProtocol ? "nmea" : "68";
  record.start = UtcNowText();
  IdentifyPort(o, record);
  record.station = StationName(record.portDevice, record.portById);

  CommandResult errorResult = CommandResult::Done;
  {
    CTestSessionDevice device(sessionOptions, report, o.traffic);
    CTestTerminalPrompt prompt(report, !CommandFlag(o, "--no-prompt"));
    CTestRunner runner(device, prompt, log, *plan);
    device.Feed(runner.Context());
    const CommandResult configured = device.Configure();
    if (configured == CommandResult::Done) {
      log.Line("run begins: unit " + record.unitId + ", attempt " + std::to_string(record.attempt) +
               ", run " + record.runId + ", plan " + plan->name + " (" + record.planSha256 + "), port " +
               record.portName + " " + record.portDevice);
      runner.Run(record);
      errorResult = CommandResultOf(runner.ErrorResult());
    }
    device.Close();
    log.Flush();
    // A failed configuration returns its own result after the port is closed and the log flushed;
    // no record is written.
    if (configured != CommandResult::Done) return configured;
  }
  record.end = UtcNowText();
  const TestOutcome outcome = record.Outcome();
  const auto failures = record.Failures();
  std::string failed;
  // The failed names joined by commas, for example "rate,x".
  for (const auto& f : failures) failed += (failed.empty() ? "" : ",") + f;
  log.Line("run ends: " + std::string(OutcomeName(outcome)) + (failed.empty() ? "" : " " + failed));

  const std::string recordFile = folder->RecordPath(record.attempt).string();
  // The record file is written before the database gets it; if it cannot be written, nothing is
  // stored.
  if (!WriteRecord(recordFile, record))
    return report.Fail(CommandResult::RecordFailed, "cannot write the record " + recordFile);
  // The result of this call is not used, so it does not change the command's result.
  StoreRunOrSpool(o, report, records, recordFile);
  nlohmann::json result = {{"unit", record.unitId.empty() ? nlohmann::json(nullptr) : nlohmann::json(record.unitId)},
                           {"outcome", OutcomeName(outcome)},
                           {"attempt", record.attempt},
                           {"runId", record.runId},
                           {"failed", failures},
                           {"record", recordFile}};
  std::string text = std::string(OutcomeName(outcome)) + " unit=" + Quoted(record.unitId) +
                     " attempt=" + std::to_string(record.attempt);
  if (!failed.empty()) text += " failed=" + Quoted(failed);
  text += " record=" + Quoted(recordFile);
  report.Result(result, text);
  // NotMeasured and Skipped outcomes end as Done, as Pass does.
  switch (outcome) {
    case TestOutcome::Pass:
    case TestOutcome::NotMeasured:
    case TestOutcome::Skipped: return CommandResult::Done;
    case TestOutcome::Fail: return report.Fail(CommandResult::TestFailed, "the unit failed: " + failed);
    case TestOutcome::Aborted:
      return report.Fail(CommandResult::Interrupted, "the test was aborted: " + failed);
    case TestOutcome::Error: break;
  }
  // An error outcome with no error result recorded by the runner is reported as NoAnswer.
  return report.Fail(errorResult == CommandResult::Done ? CommandResult::NoAnswer : errorResult,
                     "the test ended in error: " + failed);
}

}  // namespace orvane::cli
