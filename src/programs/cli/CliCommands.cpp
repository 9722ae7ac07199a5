#include "CliCommands.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <map>
#include <ostream>

#include "CliPageCommands.h"
#include "CliSession.h"
#include "core/window/MainWindowIds.h"
#include "core/window/DeviceSettings.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/UserInput.h"
#include "core/serial/PortList.h"
#include "core/window/PortListControls.h"

namespace orvane::cli {

using namespace mainwnd;

namespace {

int BadRequest(std::ostream& err, const std::string& why) {
  err << why << '\n';
  return kExitBadRequest;
}

/// The one argument word of a command, or nullopt with a message.
std::optional<std::string> OneWord(const CliOptions& o, std::ostream& err) {
  const auto words = CommandWords(o);
  if (words.size() != 1) {
    err << o.command << " takes one value\n";
    return std::nullopt;
  }
  return words[0];
}

/// Opens the port and waits for the probe, as the window does after Open.
int OpenAndProbe(CCliSession& s) {
  if (!s.Configure()) return kExitBadRequest;
  if (!s.Open()) return kExitPortFailed;
  s.WaitForProbe();
  return kExitDone;
}

/// Runs a Set button and waits for its acknowledgement.
int SetAndWait(CCliSession& s, int button) {
  if (!s.WaitForSendPath()) {
    s.Err() << "the port stayed busy\n";
    return kExitNoAnswer;
  }
  const std::size_t promptsBefore = s.Host().Prompts().size();
  s.Core().OnClick(button);
  if (s.Host().Prompts().size() > promptsBefore && s.Acknowledgements() == 0)
    return kExitBadRequest;  // refused; the host printed why
  const bool acknowledged =
      s.RunUntil([&] { return s.Acknowledgements() > 0; }, s.Options().timeoutSeconds);
  if (!acknowledged) s.Err() << "no acknowledgement within the timeout\n";
  return acknowledged ? kExitDone : kExitNoAnswer;
}

int Ports(const CliOptions& o, std::ostream& out) {
  CPortList ports(PortRoots{RuntimeRoot(o)});
  for (const PortEntry& entry : ports.Enumerate())
    out << "COM" << entry.comNumber << ' ' << entry.device << '\n';
  return kExitDone;
}

/// Readings as the window gets them: answer output polled at `rate` Hz (10 without one) as
/// Start does it, or — with --auto or in the text protocol — what the module sends itself.
void StartReadings(CCliSession& session, const std::optional<std::string>& rate) {
  const CliOptions& o = session.Options();
  if (CommandFlag(o, "--auto") || o.textProtocol) return;
  // The probe may have started polling already.
  if (!session.State().pollingActive) session.Core().OnClick(kStartStop);
  session.Host().SetText(kFrequencyList, rate ? *rate : "10");
  session.Core().OnClick(kFrequencySet);
}

std::atomic<bool> interrupted{false};

int Record(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto words = CommandWords(o);
  if (words.size() != 1) return BadRequest(err, "record takes one folder");
  std::error_code ec;
  if (!std::filesystem::is_directory(words[0], ec))
    return BadRequest(err, "no such folder: " + words[0]);
  const auto seconds = CommandOption(o, "--seconds");
  const auto s = seconds ? ParseFiniteNumber(*seconds) : std::optional<double>(0.0);
  const auto rate = CommandOption(o, "--rate");
  const auto hz = rate ? ParseFiniteNumber(*rate) : std::optional<double>(10.0);
  if (!s || *s < 0) return BadRequest(err, "bad --seconds");
  if (!hz || *hz <= 0 || *hz > kMaxPollingRateHz) return BadRequest(err, "--rate must be 0-1000 Hz");

  CCliSession session(o, out, err);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  session.State().dataFolder = std::filesystem::absolute(words[0]).string();
  CRecorder& recorder = session.Core().Recorder();
  recorder.NamesChanged();
  session.PrintTraffic();  // what came before the recording
  session.Core().OnClick(kRecordStartStop);
  if (!recorder.IsRecording()) return kExitBadRequest;
  err << "Recording to " << recorder.RecordFilePath() << '\n';
  StartReadings(session, rate);
  // Without --seconds: until Ctrl-C or SIGTERM.
  std::signal(SIGINT, [](int) { interrupted = true; });
  std::signal(SIGTERM, [](int) { interrupted = true; });
  session.RunUntil([&] { return interrupted.load() || !recorder.IsRecording(); },
                   seconds ? *s : 1e9);
  if (!recorder.IsRecording()) return kExitBadRequest;  // its folder failed; it said why
  session.Core().OnClick(kRecordStartStop);  // Stop: every collected row is written
  session.PrintTraffic();
  err << "Recording stopped" << std::endl;
  session.RunFor(0);  // the recorder's last reports
  out << recorder.RecordFilePath() << '\n';
  return kExitDone;
}

int Watch(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto count = CommandOption(o, "--count");
  const auto seconds = CommandOption(o, "--seconds");
  const auto rate = CommandOption(o, "--rate");
  const auto n = count ? ParseWholeNumber(*count, 1, 1'000'000'000) : std::optional<int>(0);
  const auto s = seconds ? ParseFiniteNumber(*seconds) : std::optional<double>(0.0);
  const auto hz = rate ? ParseFiniteNumber(*rate) : std::optional<double>(10.0);
  if (!n || !s || *s < 0) return BadRequest(err, "bad --count or --seconds");
  if (!hz || *hz <= 0 || *hz > kMaxPollingRateHz) return BadRequest(err, "--rate must be 0-1000 Hz");
  if (!count && !seconds) return BadRequest(err, "watch needs --count or --seconds");

  CCliSession session(o, out, err);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  session.PrintReadings(true);
  StartReadings(session, rate);
  const double limit = seconds ? *s : 1e9;
  session.RunUntil([&] { return *n > 0 && session.ReadingsPrinted() >= *n; }, limit);
  if (session.ReadingsPrinted() == 0) {
    err << "no reading arrived\n";
    return kExitNoAnswer;
  }
  return kExitDone;
}

int Probe(const CliOptions& o, std::ostream& out, std::ostream& err) {
  CCliSession session(o, out, err);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  const AppState& state = session.State();
  if (session.ReadingsSeen() > 0) {
    // Readings arrived unasked.
    out << "mode=auto address=" << session.Host().Text(kAddrBox) << '\n';
    return kExitDone;
  }
  if (session.Core().Receive().declinationSeen) {
    out << "mode=answer address=" << static_cast<int>(state.deviceAddress.load()) << '\n';
    return kExitDone;
  }
  err << "the module did not answer\n";
  return kExitNoAnswer;
}

int GetDeclination(const CliOptions& o, std::ostream& out, std::ostream& err) {
  if (o.textProtocol) return BadRequest(err, "the text protocol has no declination query");
  CCliSession session(o, out, err);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  auto& receive = session.Core().Receive();
  if (!receive.declinationSeen) {
    // As the pages' Get button: the query, repeated while it is pending and polling runs.
    session.Core().Device().Codec().SendCommand68(kCmdQueryDeclination);
    session.Core().Device().RecordPending(CommandKind::QueryDeclination);
  }
  if (!session.RunUntil([&] { return receive.declinationSeen; }, o.timeoutSeconds)) {
    err << "no declination within the timeout\n";
    return kExitNoAnswer;
  }
  out << session.State().displayTexts.declination << '\n';
  return kExitDone;
}

int SetAddress(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto word = OneWord(o, err);
  if (!word) return kExitBadRequest;
  if (!ParseWholeNumber(*word, 0, kMaxModuleAddress))
    return BadRequest(err, "the new address must be a decimal number from 0 to 238");
  CCliSession session(o, out, err);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  session.Host().SetText(kNewAddressBox, *word);
  return SetAndWait(session, kAddressSet);
}

int SetBaud(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto word = OneWord(o, err);
  if (!word) return kExitBadRequest;
  const auto rate = ParseWholeNumber(*word, 1, 10'000'000);
  int index = -1;
  for (std::size_t i = 0; rate && i < kBaudTable.size(); ++i)
    if (kBaudTable[i] == *rate) index = static_cast<int>(i);
  if (index < 0) return BadRequest(err, "the module takes 2400, 4800, 9600, 19200, 38400 or 115200");
  if (o.textProtocol && (index < 1 || index > 3))
    return BadRequest(err, "The protocol does not support this choice! (text protocol: 4800, 9600, 19200)");
  CCliSession session(o, out, err);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  session.Host().Select(kModuleBaudList, index);
  return SetAndWait(session, kBaudSet);
}

int SetFrequency(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto word = OneWord(o, err);
  if (!word) return kExitBadRequest;
  int model = 0;
  for (int i = 0; i < kModelCount; ++i)
    if (ModelInfoOf(i).name == o.model) model = i;
  const auto list = FrequencyList(model, o.textProtocol ? ProtocolKind::Text : ProtocolKind::Frame68);
  const auto index = ParseWholeNumber(*word, 0, static_cast<int>(list.size()) - 1);
  if (!index)
    return BadRequest(err, o.model + " has no frequency entry " + *word + " (0-" +
                               std::to_string(list.size() - 1) + ")");
  CCliSession session(o, out, err);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  // The frequency Set of auto output: the code goes to the module.
  session.State().outputMode = 1;
  session.Host().Select(kFrequencyList, *index);
  return SetAndWait(session, kFrequencySet);
}

int SetDeclination(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto word = OneWord(o, err);
  if (!word) return kExitBadRequest;
  const auto degrees = ParseFiniteNumber(*word);
  if (!degrees || !EncodeBcdDeclination(static_cast<float>(*degrees)))
    return BadRequest(err, "the declination must be a number from -99.9 to 99.9 degrees");
  if (o.textProtocol) return BadRequest(err, "the text protocol has no declination setting");
  CCliSession session(o, out, err);
  if (const int status = OpenAndProbe(session); status != kExitDone) return status;
  session.Host().SetText(kDeclinationBox, *word);
  return SetAndWait(session, kDeclinationSet);
}

}  // namespace

int RunCommand(const CliOptions& o, std::ostream& out, std::ostream& err) {
  using Command = int (*)(const CliOptions&, std::ostream&, std::ostream&);
  static const std::map<std::string, Command> kCommands = {
      {"ports", [](const CliOptions& c, std::ostream& stream, std::ostream&) { return Ports(c, stream); }},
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
  };
  const auto it = kCommands.find(o.command);
  if (it == kCommands.end()) return BadRequest(err, "unknown command " + o.command);
  return it->second(o, out, err);
}

}  // namespace orvane::cli
