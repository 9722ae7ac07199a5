#include "CliScan.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "core/device/ModuleScan.h"
#include "core/protocol/CommandTable.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/UserInput.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/SignalWatch.h"
#include "core/runtime/UiThread.h"
#include "core/serial/PortList.h"
#include "core/serial/SerialDevice.h"
#include "core/serial/SerialErrors.h"
#include "core/serial/SerialMessages.h"
#include "core/serial/SerialPort.h"

namespace orvane::cli {

namespace {

// A device path given on the command line is registered under this number for the run.
constexpr int kCommandLinePort = 255;
constexpr int kMaxReplyWaitMs = 5000;

std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

/// One scan: the serial engine at each line setting of the plan in turn, the bytes it
/// receives weighed as they come.
class CScanRun {
 public:
  CScanRun(const CliOptions& options, CCliReport& report, ScanPlan plan)
      : options_(options), report_(report), plan_(std::move(plan)) {
    // Progress is for a person watching; a script reading standard error gets none.
    progress_ = isatty(STDERR_FILENO) == 1;
    ui_.SetHandler([this](UiMessage message, std::uintptr_t, std::intptr_t) {
      if (message == WM_LINK_LOST) linkLost_ = true;
      return std::intptr_t{0};
    });
    port_.Ports().SetRoots(PortRoots{options_.portLinks});
    // A lost link is told in plain words once the scan ends.
    port_.SetPromptHandler([](const std::string&, const std::string&, PromptIcon) {});
  }
  ~CScanRun() { port_.Close(); }
  CScanRun(const CScanRun&) = delete;
  CScanRun& operator=(const CScanRun&) = delete;

  CommandResult Run() {
    int com = 0;
    if (options_.port.rfind("COM", 0) == 0) {
      com = ParseComNumber(options_.port);
    } else {
      com = kCommandLinePort;
      port_.Ports().Register(com, options_.port);
    }
    if (com <= 0) return report_.Fail(CommandResult::BadValue, "bad port " + options_.port);

    for (const ScanLine& line : plan_.lines) {
      if (!port_.Open(LineSettings{com, line.baud, line.parity}))
        return report_.Fail(CommandResult::PortFailed, port_.LastOpenFailure().text);
      decoder_.Reset();
      evidence_ = CScanEvidence();
      port_.StartReader();
      std::optional<ScanFinding> found = Listen(line);
      if (!found && !linkLost_ && !interrupted_) found = Sweep(line);
      port_.Close();
      if (found) return Print(*found);
      if (linkLost_)
        return report_.Fail(CommandResult::PortFailed,
                            PortName() + ": " + LinkLossWords(port_.LastLinkLoss()) +
                                "; plug it in and run again");
      if (interrupted_) return report_.Fail(CommandResult::Interrupted, "interrupted by a signal");
    }
    return report_.Fail(CommandResult::NoAnswer, "no module answered at any of the settings tried");
  }

 private:
  void Progress(const std::string& text) {
    if (progress_) report_.Info(text);
  }

  void OnBytes(std::span<const std::uint8_t> bytes) {
    if (options_.traffic) Traffic("Rx", bytes);
    decoder_.Feed(bytes);
    for (const HeardMessage& heard : decoder_.Take()) evidence_.Add(heard);
  }

  /// A traffic line on standard error, after its time, as the other commands print them.
  void Traffic(const char* direction, std::span<const std::uint8_t> bytes) {
    const std::string time = IsoTimestamp(std::chrono::system_clock::now());
    if (report_.Json())
      report_.Err()
          << nlohmann::json{{"time", time}, {"direction", direction}, {"data", Hex(bytes)}}.dump()
          << '\n';
    else
      report_.Err() << time << ' ' << direction << ": " << Hex(bytes) << '\n';
    report_.Err().flush();
  }

  /// The declination query to `address`: the only message a scan sends.
  void Ask(int address) {
    TxBuffer query;
    BuildFrame68(query, static_cast<std::uint8_t>(address), kCmdQueryDeclination);
    if (options_.traffic) Traffic("Tx", {query.bytes.data(), query.length});
    port_.RequestWrite(query.bytes.data(), query.length);
  }

  /// Runs the engine's deliveries for `time`, or until `done()`, the port fails or a signal
  /// comes.
  bool Wait(Ms time, const std::function<bool()>& done) {
    return loop_.RunUntil([&] { return linkLost_ || interrupted_ || done(); }, time) && !linkLost_ &&
           !interrupted_;
  }

  /// The port as given, with its device for a COM number.
  std::string PortName() const {
    if (options_.port.rfind("COM", 0) != 0) return options_.port;
    const std::string device = port_.Ports().DevicePath(ParseComNumber(options_.port));
    return options_.port + (device.empty() ? "" : " (" + serialdev::ResolvedPath(device) + ")");
  }

  std::string Named(const ScanLine& line) const {
    return std::to_string(line.baud) + " baud, parity " + line.parity;
  }

  /// Output the module sends by itself tells the protocol and, in frames, the address.
  std::optional<ScanFinding> Listen(const ScanLine& line) {
    Progress(Named(line) + ": listening");
    const auto streaming = [&] { return evidence_.Streaming(line).has_value(); };
    if (!Wait(ListenTime(line.baud), streaming) && evidence_.StreamStarted())
      Wait(ListenTime(line.baud), streaming);  // one message so far: wait for a second
    return evidence_.Streaming(line);
  }

  /// The declination query at each address; a reply is credited to the address it carries,
  /// so one that comes late is not taken for the address asked after it.
  std::optional<ScanFinding> Sweep(const ScanLine& line) {
    Progress(Named(line) + ": asking addresses " + std::to_string(plan_.addresses.front()) + "-" +
             std::to_string(plan_.addresses.back()));
    const auto heard = [&] {
      return evidence_.HasReply() || evidence_.Streaming(line).has_value();
    };
    const auto credited = [&]() -> std::optional<ScanFinding> {
      if (auto streaming = evidence_.Streaming(line)) return streaming;
      if (const auto address = evidence_.TakeReply()) return Confirm(line, *address);
      return std::nullopt;
    };
    for (int address : plan_.addresses) {
      Ask(address);
      Wait(QueryTime(line.baud, plan_.replyWait), heard);
      if (linkLost_ || interrupted_) return std::nullopt;
      if (auto found = credited()) return found;
    }
    Wait(LateReplyTime(), heard);
    return credited();
  }

  /// Asks `address` once more, with time to spare: only a second reply from it counts.
  std::optional<ScanFinding> Confirm(const ScanLine& line, int address) {
    Ask(address);
    if (!Wait(ConfirmTime(line.baud, plan_.replyWait),
              [&] { return evidence_.RepliedFrom(address); }))
      return std::nullopt;
    return ScanFinding{line, ProtocolKind::Frame68, address, OutputMode::Answer};
  }

  CommandResult Print(const ScanFinding& found) {
    const bool text = found.protocol == ProtocolKind::Text;
    const std::string protocol = text ? "nmea" : "68";
    const std::string mode = found.mode == OutputMode::Auto ? "auto" : "answer";
    nlohmann::json object = {{"baud", found.line.baud},
                             {"parity", std::string(1, found.line.parity)},
                             {"protocol", protocol},
                             {"address", nullptr},
                             {"mode", mode}};
    std::string line = "baud=" + std::to_string(found.line.baud) + " parity=" + found.line.parity +
                       " protocol=" + protocol;
    if (!text) {
      object["address"] = found.address;
      line += " address=" + std::to_string(found.address);
    }
    line += " mode=" + mode;
    report_.Result(object, line);
    return CommandResult::Done;
  }

  const CliOptions& options_;
  CCliReport& report_;
  const ScanPlan plan_;
  bool progress_ = false;
  CRealClock clock_;
  CCoreEventLoop loop_{clock_};
  CUiThread ui_{loop_};
  // The decoder tells frames and sentences apart.
  CSerialPort port_{ui_, [this](std::span<const std::uint8_t> bytes, int) { OnBytes(bytes); }};
  CScanDecoder decoder_;
  CScanEvidence evidence_;
  bool linkLost_ = false;
  bool interrupted_ = false;
  CSignalWatch signals_{loop_, [this](int) { interrupted_ = true; }};
};

}  // namespace

CommandResult Scan(const CliOptions& o, CCliReport& report) {
  Ms replyWait = kDefaultReplyWait;
  if (const auto text = CommandOption(o, "--reply-wait")) {
    const auto ms = ParseWholeNumber(*text, 0, kMaxReplyWaitMs);
    if (!ms)
      return report.Fail(CommandResult::BadValue,
                         "--reply-wait: milliseconds, 0 to " + std::to_string(kMaxReplyWaitMs));
    replyWait = Ms(*ms);
  }
  CScanRun run(
      o, report,
      MakeScanPlan(CommandFlag(o, "--quick"), CommandFlag(o, "--parity"), o.parity, replyWait));
  return run.Run();
}

}  // namespace orvane::cli
