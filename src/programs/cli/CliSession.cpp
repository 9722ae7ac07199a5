#include "CliSession.h"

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
constexpr int kTrafficPrintMs = 50;
constexpr int kTrafficTimerId = 100;

}  // namespace

CCliSession::CCliSession(const CliOptions& options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {
  port_.Ports().SetRoots(PortRoots{options_.portLinks});
  port_.SetPromptHandler([this](const std::string& text, const std::string& caption, PromptIcon) {
    err_ << caption << ": " << text << '\n';
  });
  device_.StartPollingThread();
  if (options_.traffic) {
    loop_.StartTimer({this, kTrafficTimerId}, Ms(kTrafficPrintMs), [this] { PrintTraffic(); });
  }
}

CCliSession::~CCliSession() {
  device_.Shutdown();
  PrintTraffic();
  loop_.StopTimer({this, kTrafficTimerId});
}

void CCliSession::PrintTraffic() {
  if (!options_.traffic) return;
  std::string& text = state_.trafficLog;
  if (text.empty()) return;
  err_ << text;
  if (text.back() != '\n') err_ << '\n';
  err_.flush();
  text.clear();
}

void CCliSession::ReadingAccepted() {
  if (onReading_) onReading_();
  if (!printReadings_) return;
  const DisplayTexts& t = state_.displayTexts;
  out_ << t.roll << ',' << t.pitch << ',' << t.yaw << '\n';
  out_.flush();
  if (!out_) outputFailed_ = true;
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
    err_ << "unknown model " << options_.model << '\n';
    return false;
  }
  state_.deviceModel = model;
  state_.modelName = options_.model;
  if (options_.textProtocol && !ModelInfoOf(model).otherProtocols) {
    err_ << options_.model << " speaks only the 68 protocol\n";
    return false;
  }
  if (options_.textProtocol) {
    state_.protocolKind = ProtocolKind::Text;
    settings_.ChooseOutputMode(OutputMode::Auto);  // the text protocol streams by itself
  }
  if (BaudIndexOf(options_.baud) < 0) {
    err_ << "unsupported baud rate " << options_.baud << '\n';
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
    err_ << "bad port " << options_.port << '\n';
    return false;
  }
  state_.lineSettings = LineSettings{comNumber, options_.baud, options_.parity};
  device_.UseAddress(options_.address);
  return true;
}

bool CCliSession::Open() {
  if (!device_.OpenPort(state_.lineSettings)) {
    const CStringTable strings(Language::English);
    err_ << strings.Load(IDS_PORT_OPEN_FAILED) << '\n' << device_.LastOpenFailure() << '\n';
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
  err_ << RefusalMessageOf(why, Language::English).text << '\n';
}

bool CCliSession::ReportRefusal(const Outcome& outcome) {
  if (outcome.kind != Outcome::Kind::Refused) return false;
  PrintRefusal(outcome.refusal);
  return true;
}

int CCliSession::WaitForAcknowledgement(const Outcome& outcome) {
  if (ReportRefusal(outcome)) return kExitBadRequest;
  if (!outcome.IsSent()) {
    err_ << "the command could not be sent: the port is closed\n";
    return kExitPortFailed;
  }
  const int before = finished_;
  if (!RunUntil([&] { return finished_ > before; }, options_.timeoutSeconds)) {
    err_ << "no acknowledgement within the timeout\n";
    return kExitNoAnswer;
  }
  switch (lastCompletion_) {
    case Completion::Acknowledged: return kExitDone;
    case Completion::NoAnswer:
      err_ << "the module did not acknowledge the command\n";
      return kExitNoAnswer;
    case Completion::PortLost:
      err_ << "the port closed before the module answered\n";
      return kExitPortFailed;
  }
  return kExitPortFailed;
}

}  // namespace orvane::cli
