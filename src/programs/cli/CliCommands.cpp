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
#include "CliSession.h"
#include "TestRunner.h"
#include "core/device/ModuleBaud.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/UserInput.h"
#include "core/record/Recorder.h"
#include "core/runtime/SignalWatch.h"
#include "core/serial/BaudRates.h"
#include "core/serial/PortList.h"

namespace orvane::cli {

namespace {

int BadValue(CCliReport& report, const std::string& why) {
  return report.Fail(kExitBadRequest, "bad-value", why);
}

/// The one argument word of a command, or nullopt with a message.
std::optional<std::string> OneWord(const CliOptions& o, CCliReport& report) {
  const auto& words = CommandWords(o);
  if (words.size() != 1) {
    report.Error("usage", o.command + " takes one value");
    return std::nullopt;
  }
  return words[0];
}

/// A whole number as typed; nullopt when the text is not one.
std::optional<int> TypedWhole(const std::string& text) {
  return ParseWholeNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

/// Opens the port and waits for the probe, as the window does after Open.
int OpenAndProbe(CCliSession& s) {
  if (!s.Configure()) return kExitBadRequest;
  if (!s.Open()) return kExitPortFailed;
  s.WaitForProbe();
  return kExitDone;
}

/// Opens the port, waits for the probe, then runs `operation` and waits for its
/// acknowledgement.
int SetAndWait(CCliSession& s, const std::function<Outcome()>& operation) {
  if (const int status = OpenAndProbe(s); status != kExitDone) return status;
  return s.Report().Completed(s.WaitForAcknowledgement(operation()), s.Options().command,
                              "acknowledged");
}

int Ports(const CliOptions& o, CCliReport& report) {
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
  return kExitDone;
}

/// --rate: the polling rate of answer output, above 0 (10 without one).
std::optional<double> PollingRate(const CliOptions& o, CCliReport& report) {
  const auto rate = CommandOption(o, "--rate");
  const auto hz = rate ? ParseFiniteNumber(*rate) : std::optional<double>(10.0);
  if (const Refusal why = CSettingOperations::CheckPollingRate(hz); why != Refusal::None || *hz == 0) {
    report.Error("bad-value", "--rate: a polling rate above 0 Hz, at most " +
                                  std::to_string(static_cast<int>(kMaxPollingRateHz)) + " Hz");
    return std::nullopt;
  }
  return hz;
}

/// Readings as the window gets them: answer output polled at `hz` as Start and the frequency
/// Set do it, or — with --auto or in the text protocol — what the module sends itself.
void StartReadings(CCliSession& session, double hz) {
  const CliOptions& o = session.Options();
  if (CommandFlag(o, "--auto") || o.textProtocol) return;
  // The probe may have started polling already.
  if (!session.State().pollingActive) session.Settings().StartPolling();
  session.Settings().SetPollingRate(hz);
}

/// True once standard output can take nothing more (the reader of its pipe has gone).
bool StandardOutputClosed() {
  pollfd p{STDOUT_FILENO, 0, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

constexpr int kOutputCheckTimer = 1;
constexpr Ms kOutputCheckPeriod{100};

/// The port failed under a watch or recording: the engine has said why; what was recorded
/// is all there.
int PortFailedStatus(CCliReport& report, const std::string& recording = {}) {
  std::string text = "the port failed: stopped";
  if (!recording.empty()) text += "; every reading up to then is in " + recording;
  return report.Fail(kExitPortFailed, "port-failed", text);
}

int Record(const CliOptions& o, CCliReport& report) {
  const auto& words = CommandWords(o);
  if (words.size() != 1) return report.Fail(kExitBadRequest, "usage", "record takes one folder");
  std::error_code ec;
  if (!std::filesystem::is_directory(words[0], ec))
    return BadValue(report, "no such folder: " + words[0]);
  const auto seconds = CommandOption(o, "--seconds");
  const auto s = seconds ? ParseFiniteNumber(*seconds) : std::optional<double>(0.0);
  if (!s || *s < 0) return BadValue(report, "bad --seconds");
  const auto hz = PollingRate(o, report);
  if (!hz) return kExitBadRequest;

  bool ended = false;
  CCliSession session(o, report);
  // Ctrl-C, SIGTERM and a closed terminal end the recording as --seconds does.
  CSignalWatch endSignals(session.Loop(), [&ended](int) { ended = true; });
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  CRecorder recorder(session.State().displayTexts, session.State(), session.Clock(),
                     session.Loop());
  recorder.SetPromptHandler([&report](const std::string& text, const std::string&, PromptIcon) {
    report.Error("record-failed", text);
  });
  recorder.SetNaming(std::filesystem::absolute(words[0]).string(), session.State().modelName);
  long long rows = 0;
  session.OnReading([&recorder, &rows] {
    recorder.AppendRecordRow();
    ++rows;
  });
  session.PrintTraffic();  // what came before the recording
  if (!recorder.Start()) return kExitBadRequest;
  report.Info("Recording to " + recorder.RecordFilePath());
  StartReadings(session, *hz);
  // Without --seconds: until a signal.
  session.RunUntil([&] { return ended || session.PortFailed() || !recorder.IsRecording(); },
                   seconds ? *s : 1e9);
  if (!recorder.IsRecording()) return kExitBadRequest;  // its folder failed; it said why
  recorder.Shutdown();  // every collected row is written
  if (session.PortFailed()) return PortFailedStatus(report, recorder.RecordFilePath());
  session.PrintTraffic();
  report.Info("Recording stopped");
  session.RunFor(0);  // the recorder's last reports
  report.Result({{"file", recorder.RecordFilePath()}, {"rows", rows}}, recorder.RecordFilePath());
  return kExitDone;
}

int Watch(const CliOptions& o, CCliReport& report) {
  const auto count = CommandOption(o, "--count");
  const auto seconds = CommandOption(o, "--seconds");
  const auto n = count ? ParseWholeNumber(*count, 1, 1'000'000'000) : std::optional<int>(0);
  const auto s = seconds ? ParseFiniteNumber(*seconds) : std::optional<double>(0.0);
  if (!n || !s || *s < 0) return BadValue(report, "bad --count or --seconds");
  const auto hz = PollingRate(o, report);
  if (!hz) return kExitBadRequest;
  if (!count && !seconds) return BadValue(report, "watch needs --count or --seconds");

  bool ended = false, outputClosed = false;  // outlive the session and its timers
  CCliSession session(o, report);
  CSignalWatch endSignals(session.Loop(), [&ended](int) { ended = true; });
  // A reader that went away (`watch | head`) ends the watch at once, also between readings.
  session.Loop().StartTimer({&outputClosed, kOutputCheckTimer}, kOutputCheckPeriod,
                            [&outputClosed] { outputClosed = outputClosed || StandardOutputClosed(); });
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  session.PrintReadings(true);
  StartReadings(session, *hz);
  const double limit = seconds ? *s : 1e9;
  session.RunUntil(
      [&] {
        return ended || outputClosed || session.OutputFailed() || session.PortFailed() ||
               (*n > 0 && session.ReadingsPrinted() >= *n);
      },
      limit);
  session.Loop().StopTimer({&outputClosed, kOutputCheckTimer});
  if (outputClosed || session.OutputFailed()) return kExitDone;  // nobody reads any more
  if (session.PortFailed()) return PortFailedStatus(report);
  if (session.ReadingsPrinted() == 0) {
    return report.Fail(kExitNoAnswer, "no-answer", "no reading arrived");
  }
  return kExitDone;
}

int Probe(const CliOptions& o, CCliReport& report) {
  CCliSession session(o, report);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  const ProbeResult& probe = session.Probe();
  const int address = probe.address;
  switch (probe.finding) {
    case ProbeResult::Finding::AutoOutput:  // readings arrived unasked
      report.Result({{"mode", "auto"}, {"address", address}},
                    "mode=auto address=" + std::to_string(address));
      return kExitDone;
    case ProbeResult::Finding::Answered:
      report.Result({{"mode", "answer"}, {"address", address}},
                    "mode=answer address=" + std::to_string(address));
      return kExitDone;
    case ProbeResult::Finding::Silent: break;
  }
  return report.Fail(kExitNoAnswer, "no-answer", "the module did not answer");
}

int GetDeclination(const CliOptions& o, CCliReport& report) {
  if (o.textProtocol) return BadValue(report, "the text protocol has no declination query");
  CCliSession session(o, report);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  auto& receive = session.Device().Receive();
  // As the pages' Get button: the query, repeated while it is pending and polling runs.
  if (!receive.declinationSeen) session.Pages().QueryDeclination();
  if (!session.RunUntil([&] { return receive.declinationSeen; }, o.timeoutSeconds)) {
    return report.Fail(kExitNoAnswer, "no-answer", "no declination within the timeout");
  }
  const std::string& declination = session.State().displayTexts.declination;
  report.Result({{"declination", ParseFiniteNumber(declination).value_or(0)}}, declination);
  return kExitDone;
}

int SetAddress(const CliOptions& o, CCliReport& report) {
  const auto word = OneWord(o, report);
  if (!word) return kExitBadRequest;
  const auto address = TypedWhole(*word);
  CCliSession session(o, report);
  if (const Refusal why = CSettingOperations::CheckNewAddress(address); why != Refusal::None) {
    session.PrintRefusal(why);
    return kExitBadRequest;
  }
  if (o.textProtocol) return BadValue(report, "the text protocol has no address setting");
  return SetAndWait(session, [&] { return session.Settings().SetModuleAddress(address); });
}

int SetBaud(const CliOptions& o, CCliReport& report) {
  const auto word = OneWord(o, report);
  if (!word) return kExitBadRequest;
  const auto rate = TypedWhole(*word);
  const int index = rate ? BaudIndexOf(*rate) : -1;
  CCliSession session(o, report);
  const ProtocolKind protocol = o.textProtocol ? ProtocolKind::Text : ProtocolKind::Frame68;
  if (const Refusal why = CSettingOperations::CheckModuleBaud(index, protocol); why != Refusal::None) {
    session.PrintRefusal(why);
    if (why == Refusal::NoBaudChosen) {
      std::string rates = "baud rates:";
      for (int baud : kBaudTable) rates += ' ' + std::to_string(baud);
      report.Error("refused", rates);
    }
    return kExitBadRequest;
  }
  return SetAndWait(session, [&] { return session.Settings().SetModuleBaud(index); });
}

int SetFrequency(const CliOptions& o, CCliReport& report) {
  const auto word = OneWord(o, report);
  if (!word) return kExitBadRequest;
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

int SetDeclination(const CliOptions& o, CCliReport& report) {
  const auto word = OneWord(o, report);
  if (!word) return kExitBadRequest;
  const auto degrees = ParseFiniteNumber(*word);
  CCliSession session(o, report);
  if (const Refusal why = CSettingOperations::CheckDeclination(degrees); why != Refusal::None) {
    session.PrintRefusal(why);
    return kExitBadRequest;
  }
  if (o.textProtocol) return BadValue(report, "the text protocol has no declination setting");
  return SetAndWait(session, [&] { return session.Settings().SetDeclination(degrees); });
}

}  // namespace

int RunCommand(const CliOptions& o, CCliReport& report) {
  using Command = int (*)(const CliOptions&, CCliReport&);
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
  };
  const auto it = kCommands.find(o.command);
  if (it == kCommands.end()) return report.Fail(kExitBadRequest, "usage", "unknown command " + o.command);
  return it->second(o, report);
}

}  // namespace orvane::cli
