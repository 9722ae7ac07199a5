#include "CliSession.h"

#include <filesystem>
#include <ostream>

#include "core/window/MainWindowIds.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/ReceivePaths.h"
#include "core/protocol/UserInput.h"
#include "core/serial/PortList.h"
#include "core/window/PortListControls.h"

namespace orvane::cli {

using namespace mainwnd;

namespace {

// A device path given on the command line is registered under this number for the run.
constexpr int kCommandLinePort = 255;
constexpr int kTrafficPrintMs = 50;
constexpr int kTrafficTimerId = 100;

}  // namespace

std::string RuntimeRoot(const CliOptions& options) {
  if (!options.root.empty()) return options.root;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "..";
  return exe.parent_path().parent_path().string();
}

CCliSession::CCliSession(const CliOptions& options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {
  state_.languageIndex = 1;
  port_.Ports().SetRoots(PortRoots{RuntimeRoot(options_)});
  port_.SetPromptHandler([this](const std::string& text, const std::string& caption, PromptIcon) {
    err_ << caption << ": " << text << '\n';
  });
  host_.SetPromptHandler([this](const auto& prompt) { OnPrompt(prompt); });
  core_ = std::make_unique<CMainWindowCore>(
      MainWindowContext{state_, ui_, host_, strings_, link_, nullptr, *this}, clock_);
  core_->Initialise(port_.Ports());
  if (options_.traffic) {
    loop_.StartTimer({this, kTrafficTimerId}, Ms(kTrafficPrintMs), [this] { PrintTraffic(); });
  }
}

CCliSession::~CCliSession() {
  core_->Shutdown();
  PrintTraffic();
  loop_.StopTimer({this, kTrafficTimerId});
}

void CCliSession::OnPrompt(const CHeadlessControlHost::PromptRecord& prompt) {
  if (prompt.text == strings_.Load(IDS_SUCCESS)) {
    ++acks_;
    return;
  }
  err_ << prompt.text << '\n';
}

void CCliSession::PrintTraffic() {
  if (!options_.traffic) return;
  // The window's log flush may have moved the older lines into the traffic box first.
  std::string text = host_.Text(kTrafficBox) + state_.trafficLog;
  host_.SetText(kTrafficBox, "");
  state_.trafficLog.clear();
  if (text.empty()) return;
  err_ << text;
  if (text.back() != '\n') err_ << '\n';
  err_.flush();
}

void CCliSession::ReadingAccepted() {
  ++readingsSeen_;
  if (!printReadings_) return;
  const DisplayTexts& t = state_.displayTexts;
  out_ << t.roll << ',' << t.pitch << ',' << t.yaw << '\n';
  out_.flush();
  ++readingsPrinted_;
}

void CCliSession::StartCalCountdown(bool vnx660) {
  if (pageView_) pageView_->StartCalCountdown(vnx660);
}

void CCliSession::SetCalibrationResults(int x, int y, int z) {
  if (pageView_) pageView_->SetCalibrationResults(x, y, z);
}

void CCliSession::SelectInstallReadback(int entry) {
  if (pageView_) pageView_->SelectInstallReadback(entry);
}

void CCliSession::SetSampleText(const std::string& text) {
  if (pageView_) pageView_->SetSampleText(text);
}

bool CCliSession::Configure() {
  int model = -1;
  for (int i = 0; i < kModelCount; ++i)
    if (ModelInfoOf(i).name == options_.model) model = i;
  if (model < 0) {
    err_ << "unknown model " << options_.model << '\n';
    return false;
  }
  host_.Select(kModelList, model);
  core_->OnSelectionChange(kModelList);
  if (options_.textProtocol && !ModelInfoOf(model).otherProtocols) {
    err_ << options_.model << " speaks only the 68 protocol\n";
    return false;
  }
  host_.Select(kProtocolList, options_.textProtocol ? 1 : 0);
  core_->OnSelectionChange(kProtocolList);

  int baudIndex = -1;
  for (std::size_t i = 0; i < kBaudTable.size(); ++i)
    if (kBaudTable[i] == options_.baud) baudIndex = static_cast<int>(i);
  if (baudIndex < 0) {
    err_ << "unsupported baud rate " << options_.baud << '\n';
    return false;
  }
  host_.Select(kBaudList, baudIndex);
  for (std::size_t i = 0; i < kParityTable.size(); ++i)
    if (kParityTable[i] == options_.parity) host_.Select(kParityList, static_cast<int>(i));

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
  host_.SetText(kComList, "COM" + std::to_string(comNumber));
  host_.SetText(kAddrBox, std::to_string(options_.address));
  return true;
}

bool CCliSession::Open() {
  core_->OnClick(kOpenClose);
  return state_.portOpen;
}

void CCliSession::WaitForProbe() {
  RunUntil([this] { return !host_.IsTimerRunning(TIMER_PROBE); }, 5);
}

bool CCliSession::WaitForSendPath() {
  const AppState& s = state_;
  return RunUntil(
      [&] {
        return !s.portOpen || !s.pollingActive || s.rxState == kRxIdle || s.rxState == kRxTimedOut;
      },
      options_.timeoutSeconds);
}

bool CCliSession::RunUntil(const std::function<bool()>& done, double seconds) {
  return loop_.RunUntil(done, Ms(static_cast<long long>(seconds * 1000)));
}

void CCliSession::RunFor(double seconds) { RunUntil(nullptr, seconds); }

}  // namespace orvane::cli
