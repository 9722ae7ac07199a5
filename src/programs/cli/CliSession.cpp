#include "CliSession.h"

#include <chrono>
#include <filesystem>
#include <ostream>

#include "core/device/RefusalMessage.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/ReceivePaths.h"
#include "core/serial/BaudRates.h"
#include "core/serial/PortList.h"
#include "core/settings/StringTable.h"

namespace orvane::cli {

namespace {

// A device path given on the command line is registered under this number for the run.
constexpr int kCommandLinePort = 255;
// Traffic lines carry the time they are printed: at most this much after they were logged.
constexpr int kTrafficPrintMs = 10;
constexpr int kTrafficTimerId = 100;

}  // namespace

CCliSession::CCliSession(const CliOptions& options, CCliReport& report)
    : options_(options), report_(report) {
  port_.Ports().SetRoots(PortRoots{options_.portLinks});
  // The engine speaks only when the port cannot be opened or fails.
  port_.SetPromptHandler([this](const std::string& text, const std::string& caption, PromptIcon) {
    report_.Error("port-failed", caption + ": " + text);
  });
  device_.StartPollingThread();
  // Without --traffic the log is emptied now and then, so a long watch does not grow it.
  loop_.StartTimer({this, kTrafficTimerId}, Ms(options_.traffic ? kTrafficPrintMs : 1000),
                   [this] { PrintTraffic(); });
}

CCliSession::~CCliSession() {
  device_.Shutdown();
  PrintTraffic();
  if (!trafficTaken_ && options_.traffic) report_.Traffic(state_.trafficLog);  // a last unended line
  loop_.StopTimer({this, kTrafficTimerId});
}

void CCliSession::PrintTraffic() {
  if (trafficTaken_) return;
  if (!options_.traffic) {
    state_.trafficLog.clear();
    return;
  }
  // Whole lines only: a frame whose bytes came in two chunks is printed once, complete.
  constexpr std::size_t kLongestLine = 4096;  // a line without end is printed as it is
  report_.Traffic(TakeWholeLines(state_.trafficLog, kLongestLine));
}

void CCliSession::ReadingAccepted() {
  if (onReading_) onReading_();
  if (!printReadings_) return;
  const DisplayTexts& t = state_.displayTexts;
  nlohmann::json reading;
  if (report_.Json()) {
    reading = {{"time", IsoTimestamp(std::chrono::system_clock::now())},
               {"roll", state_.attitudeReading.roll},
               {"pitch", state_.attitudeReading.pitch},
               {"yaw", state_.attitudeReading.yaw}};
    if (HasStatusByte(state_.deviceModel) && state_.protocolKind == ProtocolKind::Frame68) {
      const AttitudeStatus& status = state_.attitudeStatus;
      reading["alarm"] = status.alarm;
      reading["work_mode"] = status.workMode;
      reading["gyro_over_range"] = status.gyroOverRange;
    }
  }
  if (!report_.Result(reading, t.roll + ',' + t.pitch + ',' + t.yaw)) outputFailed_ = true;
  ++readingsPrinted_;
}

void CCliSession::SampleCountReceived(const std::string& text) {
  sampleCount_ = text;
  ++sampleReports_;
}

void CCliSession::InstallModeReported(int entry) {
  installMode_ = entry;
  ++installModeReports_;
}

void CCliSession::CalibrationResults(int x, int y, int z) {
  results_ = CalResults{x, y, z};
  ++resultReports_;
}

void CCliSession::CommandFinished(const CommandDone& done) {
  lastCompletion_ = done.completion;
  ++finished_;
}

bool CCliSession::Configure() {
  int model = -1;
  for (int i = 0; i < kModelCount; ++i)
    if (ModelInfoOf(i).name == options_.model) model = i;
  if (model < 0) {
    report_.Error("bad-value", "unknown model " + options_.model);
    return false;
  }
  state_.deviceModel = model;
  state_.modelName = options_.model;
  if (options_.textProtocol && !ModelInfoOf(model).otherProtocols) {
    report_.Error("refused", options_.model + " speaks only the 68 protocol");
    return false;
  }
  if (options_.textProtocol) {
    state_.protocolKind = ProtocolKind::Text;
    settings_.ChooseOutputMode(OutputMode::Auto);  // the text protocol streams by itself
  }
  if (BaudIndexOf(options_.baud) < 0) {
    report_.Error("bad-value", "unsupported baud rate " + std::to_string(options_.baud));
    return false;
  }
  int comNumber = 0;
  if (options_.port.rfind("COM", 0) == 0) {
    comNumber = ParseComNumber(options_.port);
  } else {
    comNumber = kCommandLinePort;
    port_.Ports().Register(comNumber, options_.port);
  }
  if (comNumber <= 0) {
    report_.Error("bad-value", "bad port " + options_.port);
    return false;
  }
  state_.lineSettings = LineSettings{comNumber, options_.baud, options_.parity};
  device_.UseAddress(options_.address);
  return true;
}

bool CCliSession::Open() {
  if (!device_.OpenPort(state_.lineSettings)) {
    const CStringTable strings(Language::English);
    report_.Error("port-failed", strings.Load(IDS_PORT_OPEN_FAILED) + "\n" + device_.LastOpenFailure());
    return false;
  }
  device_.StartProbe(ProbeQuery::Declination);
  return true;
}

void CCliSession::WaitForProbe() {
  RunUntil([this] { return !device_.IsProbing(); }, 5);
}

bool CCliSession::RunUntil(const std::function<bool()>& done, double seconds) {
  return loop_.RunUntil(done, Ms(static_cast<long long>(seconds * 1000)));
}

void CCliSession::RunFor(double seconds) { RunUntil(nullptr, seconds); }

void CCliSession::PrintRefusal(Refusal why) {
  report_.Error("refused", RefusalMessageOf(why, Language::English).text);
}

bool CCliSession::ReportRefusal(const Outcome& outcome) {
  if (outcome.kind != Outcome::Kind::Refused) return false;
  PrintRefusal(outcome.refusal);
  return true;
}

int CCliSession::WaitForAcknowledgement(const Outcome& outcome) {
  if (ReportRefusal(outcome)) return kExitBadRequest;
  if (!outcome.IsSent()) {
    return report_.Fail(kExitPortFailed, "port-failed",
                        "the command could not be sent: the port is closed");
  }
  const int before = finished_;
  if (!RunUntil([&] { return finished_ > before; }, options_.timeoutSeconds)) {
    return report_.Fail(kExitNoAnswer, "no-answer", "no acknowledgement within the timeout");
  }
  switch (lastCompletion_) {
    case Completion::Acknowledged: return kExitDone;
    case Completion::NoAnswer:
      return report_.Fail(kExitNoAnswer, "no-answer", "the module did not acknowledge the command");
    case Completion::PortLost:
      return report_.Fail(kExitPortFailed, "port-failed",
                          "the port closed before the module answered");
  }
  return kExitPortFailed;
}

}  // namespace orvane::cli
