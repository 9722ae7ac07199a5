/*
 * Runs the page commands of the command line, each in the same order. First the words are checked,
 * so a malformed call never touches the port. Then a CPageRun builds and configures a session,
 * checks that the model's page offers the command and that the protocol can send it, and opens the
 * port with a probe. Finally one CPageOperations request goes out and the command waits for its
 * acknowledgement, for it to have been sent, or for a reported value. Results and failures go
 * through CCliReport, and the returned CommandResult becomes the exit status.
 */
#include "CliPageCommands.h"

#include <ostream>

#include "CliSession.h"
#include "core/device/PageCommands.h"
#include "core/device/RefusalMessage.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/UserInput.h"

namespace orvane::cli {

namespace {

CommandResult Refuse(CCliReport& report, const std::string& why) {
  return report.Fail(CommandResult::Refused, why);
}

CommandResult BadValue(CCliReport& report, const std::string& why) {
  return report.Fail(CommandResult::BadValue, why);
}

/// The command's words when there are exactly `count` of them.
std::optional<std::vector<std::string>> Words(const CliOptions& o, std::size_t count,
                                              CCliReport& report) {
  // Callers ask only for zero or one word; any other count gives the message, and the callers turn
  // nullopt into Usage.
  const auto& words = CommandWords(o);
  if (words.size() == count) return words;
  report.Error(o.command + (count == 0 ? " takes no value" : " takes one value"));
  return std::nullopt;
}

// The same wording as CCliPage::Name, used here where no page object exists.
std::string PageName(PageKind kind) {
  switch (kind) {
    case PageKind::Standard: return "the standard settings page";
    case PageKind::Sampling: return "the sampling calibration page";
    case PageKind::Vnx660: return "the VNX660 page";
  }
  return "the page";
}

/// One page command: the session, from the refusals to the end.
class CPageRun {
 public:
  // The session is built from the options and writes through the caller's report; nothing is
  // opened until Open.
  CPageRun(const CliOptions& o, CCliReport& report) : session_(o, report) {}

  /// Chooses model, protocol and line. Anything but Done: refused (printed).
  CommandResult Prepare() { return session_.Configure(); }
  // Read from the session state, so it is only meaningful after Prepare has chosen the model.
  DeviceModel Model() { return session_.State().deviceModel.load(); }
  PageKind Kind() { return ModelInfoOf(Model()).page; }

  /// Refuses a command the model's page lacks or hides, and one that sends nothing in the
  /// text protocol; the message names `what`. Nullopt when the page offers it.
  std::optional<CommandResult> Check(PageCommand command, const std::string& what) {
    const CliOptions& o = session_.Options();
    // For example: "<model> has no installation mode query (see the sampling calibration page)".
    if (!PageOffers(Model(), command))
      return Refuse(session_.Report(), o.model + " has no " + what + " (see " + PageName(Kind()) + ")");
    if (!SendsIn(command, session_.State().protocolKind.load()))
      return Refuse(session_.Report(), "the text protocol has no " + what);
    return std::nullopt;
  }

  /// Opens the port and waits for the probe. Nullopt, or the result of a failure.
  std::optional<CommandResult> Open() {
    // Any result other than Done from opening or probing is passed up unchanged.
    if (const CommandResult opened = session_.OpenAndProbe(); opened != CommandResult::Done)
      return opened;
    return std::nullopt;
  }

  /// Sends a command that is not awaited and runs until it has left: on the wire and past
  /// its reply or the reply time, so closing the port cannot cut it short.
  CommandResult SendOnce(const Outcome& outcome) {
    // A Done result gives the JSON line with "sent"; a failure is returned to the caller.
    return session_.Report().Completed(session_.AwaitSent(outcome), session_.Options().command,
                                       "sent");
  }

  CCliSession& Session() { return session_; }
  CPageOperations& Ops() { return session_.Pages(); }

 private:
  CCliSession session_;
};

// word is what the caller types, what names the action in refusals, and command is what the page
// is asked to do.
struct CalAction {
  const char* word;
  const char* what;
  PageCommand command;
};

// "default" maps to RestoreFactory, which the default branch of Calibrate's switch relies on.
constexpr CalAction kCalActions[] = {
    {"start", "calibration start", PageCommand::StartCalibration},
    {"save", "calibration save", PageCommand::SaveCalibration},
    {"stop", "calibration stop", PageCommand::StopCalibration},
    {"clear", "calibration clear", PageCommand::ClearCalibration},
    {"default", "factory settings restore", PageCommand::RestoreFactory},
};

struct CalModeWord {
  const char* word;
  CalPosition position;
};

constexpr CalModeWord kCalModes[] = {
    {"horizontal", CalPosition::Horizontal},
    {"up", CalPosition::Upward},
    {"down", CalPosition::Downward},
};

}  // namespace

// The value is checked before any session exists: "2" or "x" fails ParseWholeNumber(…, 0, 1) and
// gives BadValue without opening the port.
CommandResult SetInstallMode(const CliOptions& o, CCliReport& report) {
  const auto words = Words(o, 1, report);
  if (!words) return CommandResult::Usage;
  const auto mode = ParseWholeNumber((*words)[0], 0, 1);
  if (!mode) return BadValue(report, "the installation mode is 0 (horizontal) or 1 (vertical)");
  CPageRun run(o, report);
  if (const CommandResult prepared = run.Prepare(); prepared != CommandResult::Done) return prepared;
  if (auto refused = run.Check(PageCommand::SetInstallMode, "installation mode setting"))
    return *refused;
  if (auto status = run.Open()) return *status;
  // In the text protocol "#F33.6=1" follows half a second later: the wait covers it.
  return report.Completed(run.Session().AwaitAcknowledgement(run.Ops().SetInstallMode(*mode)),
                          o.command, "acknowledged");
}

// The query takes no value; any word gives Usage.
CommandResult GetInstallMode(const CliOptions& o, CCliReport& report) {
  if (!Words(o, 0, report)) return CommandResult::Usage;
  CPageRun run(o, report);
  if (const CommandResult prepared = run.Prepare(); prepared != CommandResult::Done) return prepared;
  if (auto refused = run.Check(PageCommand::QueryInstallMode, "installation mode query"))
    return *refused;
  if (auto status = run.Open()) return *status;
  // Sending the query only starts the exchange; the answer is read from the session's install mode
  // below.
  if (const CommandResult sent = run.Session().Sent(run.Ops().QueryInstallMode());
      sent != CommandResult::Done)
    return sent;
  // Horizontal is acknowledged, vertical answered with a value: either reports the mode.
  const auto& mode = run.Session().InstallMode();
  // `mode` refers to the session's own value, so the predicate sees it once a reply sets it.
  const CommandResult answered = run.Session().Await([&] { return mode.has_value(); });
  // Only a timeout gets a message here; other failures carry their own words or get the result
  // table's words in Finish.
  if (answered == CommandResult::NoAnswer)
    return report.Fail(answered, "no answer within the timeout");
  if (answered != CommandResult::Done) return answered;
  // Mode 1 prints "install-mode=1", or {"install_mode":1} with --json.
  report.Result({{"install_mode", *mode}}, "install-mode=" + std::to_string(*mode));
  return CommandResult::Done;
}

// The meaning of the value depends on the model, so it can only be checked after Prepare.
CommandResult SetThreshold(const CliOptions& o, CCliReport& report) {
  const auto words = Words(o, 1, report);
  if (!words) return CommandResult::Usage;
  const std::string& value = (*words)[0];
  CPageRun run(o, report);
  if (const CommandResult prepared = run.Prepare(); prepared != CommandResult::Done) return prepared;
  if (auto refused = run.Check(PageCommand::SetThreshold, "threshold setting")) return *refused;
  // The VNX660 page takes the threshold as a number, while other pages take an index into their
  // threshold list.
  if (run.Kind() == PageKind::Vnx660) {
    // The page's own check, made before anything is sent.
    const auto typed = ParseFiniteNumber(value);
    if (const Refusal why = CPageOperations::CheckThresholdValue(typed); why != Refusal::None)
      return run.Session().PrintRefusal(why);
    if (auto status = run.Open()) return *status;
    return run.SendOnce(run.Ops().SetThresholdValue(typed));
  }
  // "3" selects entry 3; "10" or "2.5" give BadValue before the port is opened.
  const auto index = ParseWholeNumber(value, 0, 9);
  if (!index) return BadValue(report, "the threshold is an entry of the threshold list, 0 to 9");
  if (auto status = run.Open()) return *status;
  return run.SendOnce(run.Ops().SetThreshold(*index));
}

// Only 0, 1 and 2 are accepted, and only where the model's page offers a work mode.
CommandResult SetWorkMode(const CliOptions& o, CCliReport& report) {
  const auto words = Words(o, 1, report);
  if (!words) return CommandResult::Usage;
  const auto mode = ParseWholeNumber((*words)[0], 0, 2);
  if (!mode) return BadValue(report, "the work mode is 0, 1 or 2");
  CPageRun run(o, report);
  if (const CommandResult prepared = run.Prepare(); prepared != CommandResult::Done) return prepared;
  if (auto refused = run.Check(PageCommand::SetWorkMode, "work mode setting")) return *refused;
  if (auto status = run.Open()) return *status;
  return run.SendOnce(run.Ops().SetWorkMode(*mode));
}

CommandResult Calibrate(const CliOptions& o, CCliReport& report) {
  const auto words = Words(o, 1, report);
  if (!words) return CommandResult::Usage;
  const CalAction* action = nullptr;
  // The words in kCalActions are distinct, so at most one entry matches.
  for (const CalAction& a : kCalActions)
    if ((*words)[0] == a.word) action = &a;
  if (!action) return BadValue(report, "calibrate takes start, save, stop, clear or default");
  // What erases the module's state goes out only when the caller says so.
  if (const std::string question = ConfirmationQuestion(action->command, Language::English);
      !question.empty() && !CommandFlag(o, "--yes"))
    return Refuse(report, question + " Add --yes to go ahead.");
  // --mode is looked for among the flags, and its word must then name one of kCalModes; it is
  // allowed only with start or save, and all of this is checked before a session is built.
  const auto modeWord = CommandOption(o, "--mode");
  const CalModeWord* mode = nullptr;
  if (CommandFlag(o, "--mode")) {
    for (const CalModeWord& m : kCalModes)
      if (modeWord && *modeWord == m.word) mode = &m;
    if (!mode) return BadValue(report, "--mode takes horizontal, up or down");
    if (action->command != PageCommand::StartCalibration &&
        action->command != PageCommand::SaveCalibration)
      return Refuse(report, "--mode goes with calibrate start or save");
  }

  CPageRun run(o, report);
  if (const CommandResult prepared = run.Prepare(); prepared != CommandResult::Done) return prepared;
  if (auto refused = run.Check(action->command, action->what)) return *refused;
  // The sampling page calibrates without a choice of position.
  if (mode && (run.Kind() == PageKind::Sampling || !PageOffersPosition(run.Model(), mode->position)))
    return Refuse(report, o.model + " has no " + mode->word + " calibration mode (see " +
                           PageName(run.Kind()) + ")");
  // Without --mode, start and save use the horizontal position.
  const CalPosition position = mode ? mode->position : CalPosition::Horizontal;
  if (auto status = run.Open()) return *status;
  CPageOperations& ops = run.Ops();
  Outcome outcome;
  // Every entry of kCalActions lands in one case; default serves RestoreFactory.
  switch (action->command) {
    case PageCommand::StartCalibration: outcome = ops.StartCalibration(position); break;
    case PageCommand::SaveCalibration: outcome = ops.SaveCalibration(position); break;
    case PageCommand::StopCalibration: outcome = ops.StopCalibration(); break;
    case PageCommand::ClearCalibration: outcome = ops.ClearCalibration(); break;
    default: outcome = ops.RestoreFactory(); break;
  }
  // All five actions wait for the module's acknowledgement, not just for sending.
  const CommandResult status = run.Session().AwaitAcknowledgement(outcome);
  const auto& results = run.Session().Results();
  // After a successful stop that produced results, those results are the output, for example "x=12
  // y=-3 z=40", instead of "acknowledged".
  if (status == CommandResult::Done && action->command == PageCommand::StopCalibration && results) {
    report.Result({{"x", results->x}, {"y", results->y}, {"z", results->z}},
                  "x=" + std::to_string(results->x) + " y=" + std::to_string(results->y) +
                      " z=" + std::to_string(results->z));
    return status;
  }
  return report.Completed(status, o.command, "acknowledged");
}

// Only manual and auto are accepted; auto sends true.
CommandResult CalibrationMode(const CliOptions& o, CCliReport& report) {
  const auto words = Words(o, 1, report);
  if (!words) return CommandResult::Usage;
  const std::string& word = (*words)[0];
  if (word != "manual" && word != "auto") return Refuse(report, "calibration-mode takes manual or auto");
  CPageRun run(o, report);
  if (const CommandResult prepared = run.Prepare(); prepared != CommandResult::Done) return prepared;
  if (auto refused = run.Check(PageCommand::SetCalibrationMode, "calibration mode setting"))
    return *refused;
  if (auto status = run.Open()) return *status;
  // The mode is sent and not awaited.
  return run.SendOnce(run.Ops().SetCalibrationMode(word == "auto"));
}

CommandResult Sample(const CliOptions& o, CCliReport& report) {
  if (!Words(o, 0, report)) return CommandResult::Usage;
  CPageRun run(o, report);
  if (const CommandResult prepared = run.Prepare(); prepared != CommandResult::Done) return prepared;
  if (auto refused = run.Check(PageCommand::TakeSample, "sample command")) return *refused;
  if (auto status = run.Open()) return *status;
  // The count is taken before sending, so any report that arrives afterwards makes the predicate
  // below true.
  const int before = run.Session().SampleReports();
  const CommandResult sent = run.Session().AwaitSent(run.Ops().TakeSample());
  if (sent != CommandResult::Done) return sent;
  // The count may follow.
  const CommandResult counted =
      run.Session().Await([&] { return run.Session().SampleReports() > before; });
  if (counted == CommandResult::Done) {
    const std::string& count = run.Session().SampleCount();
    // The text shows the count as reported, while JSON gets it as a number from 0 to 255, or 0
    // when it does not parse.
    report.Result({{"samples", ParseWholeNumber(count, 0, 255).value_or(0)}}, "samples=" + count);
    return CommandResult::Done;
  }
  // A timeout is not a failure here, because the sample command has already left; the command then
  // ends as "sent".
  if (counted != CommandResult::NoAnswer) return counted;
  return report.Completed(CommandResult::Done, o.command, "sent");
}

}  // namespace orvane::cli
