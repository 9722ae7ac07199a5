#include "CliCommands.h"

#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <ostream>

#include "CliDb.h"
#include "CliPageCommands.h"
#include "CliScan.h"
#include "CliYield.h"
#include "CliSession.h"
#include "TestCommand.h"
#include "core/device/ModuleBaud.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/UserInput.h"
#include "core/record/Recorder.h"
#include "core/serial/BaudRates.h"
#include "core/serial/PortList.h"

namespace orvane::cli {

namespace {

CommandResult BadValue(CCliReport& report, const std::string& why) {
  return report.Fail(CommandResult::BadValue, why);
}

/// The one argument word of a command, or nullopt with a message.
std::optional<std::string> OneWord(const CliOptions& o, CCliReport& report) {
  const auto& words = CommandWords(o);
  if (words.size() != 1) {
    report.Error(o.command + " takes one value");
    return std::nullopt;
  }
  return words[0];
}

/// A whole number as typed; nullopt when the text is not one.
std::optional<int> TypedWhole(const std::string& text) {
  return ParseWholeNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

/// Opens the port, waits for the probe, then runs `operation` and waits for its
/// acknowledgement and everything due after it.
CommandResult SetAndWait(CCliSession& s, const std::function<Outcome()>& operation) {
  if (const CommandResult opened = s.OpenAndProbe(); opened != CommandResult::Done) return opened;
  return s.Report().Completed(s.AwaitAcknowledgement(operation()), s.Options().command,
                              "acknowledged");
}

CommandResult Ports(const CliOptions& o, CCliReport& report) {
  CPortList ports(PortRoots{o.portLinks});
  for (const PortEntry& entry : ports.Enumerate(kAllPorts)) {
    const PortIdentity& id = entry.identity;
    nlohmann::json object = {{"port", "COM" + std::to_string(entry.comNumber)},
                             {"device", entry.device}};
    std::string text = "COM" + std::to_string(entry.comNumber) + ' ' + entry.device;
    for (const auto& [key, value] : {std::pair{"by_id", id.byId}, std::pair{"usb", id.vendorProduct},
                                     std::pair{"serial", id.serialNumber}}) {
      if (value.empty()) continue;
      object[key] = value;
      text += std::string(" ") + key + '=' + value;
    }
    report.Result(object, text);
  }
  return CommandResult::Done;
}

/// --rate: the polling rate of answer output, above 0 (10 without one).
std::optional<double> PollingRate(const CliOptions& o, CCliReport& report) {
  const auto rate = CommandOption(o, "--rate");
  const auto hz = rate ? ParseFiniteNumber(*rate) : std::optional<double>(10.0);
  if (const Refusal why = CSettingOperations::CheckPollingRate(hz); why != Refusal::None || *hz == 0) {
    report.Error("--rate: a polling rate above 0 Hz, at most " +
                 std::to_string(static_cast<int>(kMaxPollingRateHz)) + " Hz");
    return std::nullopt;
  }
  return hz;
}

/// Whether the readings are what the module sends by itself: --auto, or the text protocol.
bool ListensOnly(const CliOptions& o) { return CommandFlag(o, "--auto") || o.textProtocol; }

/// Opens the port for readings: polled at `hz` after the probe, as Start and the frequency
/// Set do it; with --auto or in the text protocol only listened to — nothing is sent.
CommandResult OpenForReadings(CCliSession& session, double hz) {
  if (ListensOnly(session.Options())) return session.OpenToListen();
  const CommandResult opened = session.OpenAndProbe();
  if (opened != CommandResult::Done) return opened;
  // The probe may have started polling already.
  if (!session.State().pollingActive)
    if (const CommandResult started = session.Sent(session.Settings().StartPolling());
        started != CommandResult::Done)
      return started;
  return session.Sent(session.Settings().SetPollingRate(hz));
}

/// The first reading within the timeout; a module that only listened to sends none when it
/// does not stream.
CommandResult AwaitFirstReading(CCliSession& session) {
  const CliOptions& o = session.Options();
  const CommandResult first = session.Await([&] { return session.ReadingsAccepted() > 0; });
  if (first != CommandResult::NoAnswer) return first;
  if (!ListensOnly(o)) return session.Report().Fail(first, "no reading arrived");
  return session.Report().Fail(first, "the module does not stream: no reading within " +
                                          NumberText(o.timeoutSeconds) + " s" +
                                          (o.textProtocol ? "" : " (without --auto the tool polls it)"));
}

/// True once standard output can take nothing more (the reader of its pipe has gone).
bool StandardOutputClosed() {
  pollfd p{STDOUT_FILENO, 0, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

constexpr int kOutputCheckTimer = 1;
constexpr Ms kOutputCheckPeriod{100};

/// `seconds` as typed, or without a limit (until a signal).
double SecondsOrForever(const std::optional<std::string>& typed, double seconds) {
  return typed ? seconds : 1e9;
}

CommandResult Record(const CliOptions& o, CCliReport& report) {
  const auto& words = CommandWords(o);
  if (words.size() != 1) return report.Fail(CommandResult::Usage, "record takes one folder");
  std::error_code ec;
  if (!std::filesystem::is_directory(words[0], ec))
    return BadValue(report, "no such folder: " + words[0]);
  const auto seconds = CommandOption(o, "--seconds");
  const auto s = seconds ? ParseFiniteNumber(*seconds) : std::optional<double>(0.0);
  if (!s || *s < 0) return BadValue(report, "bad --seconds");
  const auto hz = PollingRate(o, report);
  if (!hz) return CommandResult::BadValue;

  CCliSession session(o, report);
  if (const CommandResult opened = OpenForReadings(session, *hz); opened != CommandResult::Done)
    return opened;
  CRecorder recorder(session.State().displayTexts, session.State(), session.Clock(),
                     session.Loop());
  recorder.SetPromptHandler([&report](const std::string& text, const std::string&, PromptIcon) {
    report.Error(text);
  });
  recorder.SetNaming(std::filesystem::absolute(words[0]).string(), session.State().modelName);
  session.OnReading([&recorder] { recorder.AppendRecordRow(); });
  session.DrainTraffic();  // what came before the recording
  if (!recorder.Start()) return CommandResult::RecordFailed;  // it said why
  report.Info("Recording to " + recorder.RecordFilePath());
  // Ctrl-C, SIGTERM and a closed terminal end the recording as --seconds does.
  const auto begun = session.Clock().Now();
  CommandResult result = AwaitFirstReading(session);
  if (result == CommandResult::Done) {
    const double spent = std::chrono::duration<double>(session.Clock().Now() - begun).count();
    session.RunFor(std::max(0.0, SecondsOrForever(seconds, *s) - spent));
  }
  recorder.Shutdown();  // every collected row is written, or reported as not
  // Every frame taken before the stop is in the traffic above this line, and none after.
  session.DrainTraffic();
  report.Info("Recording stopped");
  session.RunFor(0);  // the recorder's last reports
  const RecorderStats tally = recorder.Stats();
  if (tally.rowsNotWritten > 0 || tally.abandonedRuns > 0)
    report.Error(std::to_string(tally.rowsWritten) + " of " +
                 std::to_string(tally.rowsWritten + tally.rowsNotWritten) +
                 " readings were written");
  if (session.PortFailed()) {
    report.Error(std::to_string(tally.rowsWritten) + " readings up to then are in " +
                 recorder.RecordFilePath());
    return CommandResult::PortFailed;
  }
  if (tally.rowsNotWritten > 0 || tally.abandonedRuns > 0) return CommandResult::RecordFailed;
  if (result == CommandResult::NoAnswer) return result;
  report.Result({{"file", recorder.RecordFilePath()}, {"rows", tally.rowsWritten}},
                recorder.RecordFilePath());
  return CommandResult::Done;
}

CommandResult Watch(const CliOptions& o, CCliReport& report) {
  const auto count = CommandOption(o, "--count");
  const auto seconds = CommandOption(o, "--seconds");
  const auto n = count ? ParseWholeNumber(*count, 1, 1'000'000'000) : std::optional<int>(0);
  const auto s = seconds ? ParseFiniteNumber(*seconds) : std::optional<double>(0.0);
  if (!n || !s || *s < 0) return BadValue(report, "bad --count or --seconds");
  const auto hz = PollingRate(o, report);
  if (!hz) return CommandResult::BadValue;
  if (!count && !seconds) return BadValue(report, "watch needs --count or --seconds");

  bool outputClosed = false;  // outlives the session and its timers
  CCliSession session(o, report);
  // A reader that went away (`watch | head`) ends the watch at once, also between readings.
  session.Loop().StartTimer({&outputClosed, kOutputCheckTimer}, kOutputCheckPeriod,
                            [&outputClosed] { outputClosed = outputClosed || StandardOutputClosed(); });
  session.PrintReadings(true);
  CommandResult result = OpenForReadings(session, *hz);
  if (result == CommandResult::Done) result = AwaitFirstReading(session);
  if (result == CommandResult::Done) {
    const CommandResult watched = session.Await(
        [&] {
          return outputClosed || session.OutputFailed() ||
                 (*n > 0 && session.ReadingsPrinted() >= *n);
        },
        SecondsOrForever(seconds, *s));
    // Time up or a signal is how a watch ends.
    if (watched == CommandResult::PortFailed) result = watched;
  }
  session.Loop().StopTimer({&outputClosed, kOutputCheckTimer});
  if (outputClosed || session.OutputFailed()) return CommandResult::Done;  // nobody reads any more
  return result == CommandResult::Interrupted ? CommandResult::Done : result;
}

CommandResult Probe(const CliOptions& o, CCliReport& report) {
  CCliSession session(o, report);
  if (const CommandResult opened = session.OpenAndProbe(); opened != CommandResult::Done)
    return opened;
  const ProbeResult& probe = session.Probe();
  const int address = probe.address;
  switch (probe.finding) {
    case ProbeResult::Finding::AutoOutput:  // readings arrived unasked
      report.Result({{"mode", "auto"}, {"address", address}},
                    "mode=auto address=" + std::to_string(address));
      return CommandResult::Done;
    case ProbeResult::Finding::Answered:
      report.Result({{"mode", "answer"}, {"address", address}},
                    "mode=answer address=" + std::to_string(address));
      return CommandResult::Done;
    case ProbeResult::Finding::Silent: break;
  }
  return report.Fail(CommandResult::NoAnswer, "the module did not answer within " +
                                                  NumberText(o.timeoutSeconds) + " s");
}

CommandResult GetDeclination(const CliOptions& o, CCliReport& report) {
  if (o.textProtocol) return BadValue(report, "the text protocol has no declination query");
  CCliSession session(o, report);
  if (const CommandResult opened = session.OpenAndProbe(); opened != CommandResult::Done)
    return opened;
  auto& receive = session.Device().Receive();
  // As the pages' Get button: the query, repeated while it is pending and polling runs.
  if (!receive.declinationSeen)
    if (const CommandResult sent = session.Sent(session.Pages().QueryDeclination());
        sent != CommandResult::Done)
      return sent;
  const CommandResult answered = session.Await([&] { return receive.declinationSeen; });
  if (answered == CommandResult::NoAnswer)
    return report.Fail(answered, "no declination within the timeout");
  if (answered != CommandResult::Done) return answered;
  const std::string& declination = session.State().displayTexts.declination;
  report.Result({{"declination", ParseFiniteNumber(declination).value_or(0)}}, declination);
  return CommandResult::Done;
}

CommandResult SetAddress(const CliOptions& o, CCliReport& report) {
  const auto word = OneWord(o, report);
  if (!word) return CommandResult::Usage;
  const auto address = TypedWhole(*word);
  CCliSession session(o, report);
  if (const Refusal why = CSettingOperations::CheckNewAddress(address); why != Refusal::None)
    return session.PrintRefusal(why);
  if (o.textProtocol) return BadValue(report, "the text protocol has no address setting");
  return SetAndWait(session, [&] { return session.Settings().SetModuleAddress(address); });
}

CommandResult SetBaud(const CliOptions& o, CCliReport& report) {
  const auto word = OneWord(o, report);
  if (!word) return CommandResult::Usage;
  const auto rate = TypedWhole(*word);
  const int index = rate ? BaudIndexOf(*rate) : -1;
  CCliSession session(o, report);
  const ProtocolKind protocol = o.textProtocol ? ProtocolKind::Text : ProtocolKind::Frame68;
  if (const Refusal why = CSettingOperations::CheckModuleBaud(index, protocol); why != Refusal::None) {
    session.PrintRefusal(why);
    if (why == Refusal::NoBaudChosen) {
      std::string rates = "baud rates:";
      for (int baud : kBaudTable) rates += ' ' + std::to_string(baud);
      report.Error(rates);
    }
    return CommandResult::Refused;
  }
  // Acknowledged, then (text protocol) "#F33.6=1" and the port reopened at the new rate:
  // the one wait covers all of it.
  return SetAndWait(session, [&] { return session.Settings().SetModuleBaud(index); });
}

CommandResult SetFrequency(const CliOptions& o, CCliReport& report) {
  const auto word = OneWord(o, report);
  if (!word) return CommandResult::Usage;
  int model = 0;
  for (int i = 0; i < kModelCount; ++i)
    if (ModelInfoOf(i).name == o.model) model = i;
  const auto list = FrequencyList(model, o.textProtocol ? ProtocolKind::Text : ProtocolKind::Frame68);
  const auto index = ParseWholeNumber(*word, 0, static_cast<int>(list.size()) - 1);
  if (!index)
    return BadValue(report, o.model + " has no frequency entry " + *word + " (0-" +
                                std::to_string(list.size() - 1) + ")");
  CCliSession session(o, report);
  // The frequency Set of auto output: the code goes to the module.
  return SetAndWait(session, [&] { return session.Settings().SetOutputFrequency(*index); });
}

CommandResult SetDeclination(const CliOptions& o, CCliReport& report) {
  const auto word = OneWord(o, report);
  if (!word) return CommandResult::Usage;
  const auto degrees = ParseFiniteNumber(*word);
  CCliSession session(o, report);
  if (const Refusal why = CSettingOperations::CheckDeclination(degrees); why != Refusal::None)
    return session.PrintRefusal(why);
  if (o.textProtocol) return BadValue(report, "the text protocol has no declination setting");
  return SetAndWait(session, [&] { return session.Settings().SetDeclination(degrees); });
}

}  // namespace

CommandResult RunCommand(const CliOptions& o, CCliReport& report) {
  using Command = CommandResult (*)(const CliOptions&, CCliReport&);
  static const std::map<std::string, Command> kCommands = {
      {"ports", Ports},
      {"watch", Watch},
      {"record", Record},
      {"probe", Probe},
      {"get-declination", GetDeclination},
      {"set-address", SetAddress},
      {"set-baud", SetBaud},
      {"set-frequency", SetFrequency},
      {"set-declination", SetDeclination},
      // The buttons of the model's settings page.
      {"set-install-mode", SetInstallMode},
      {"get-install-mode", GetInstallMode},
      {"set-threshold", SetThreshold},
      {"set-work-mode", SetWorkMode},
      {"calibrate", Calibrate},
      {"calibration-mode", CalibrationMode},
      {"sample", Sample},
      {"scan", Scan},
      // The production line's test plans.
      {"test", TestCommand},
      {"db", DbCommand},
      {"report", ReportCommand},
  };
  const auto it = kCommands.find(o.command);
  if (it == kCommands.end()) return report.Fail(CommandResult::Usage, "unknown command " + o.command);
  return it->second(o, report);
}

}  // namespace orvane::cli
