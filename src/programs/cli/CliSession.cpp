/*
 * Runs one command-line session over the device stack: the constructor wires the port roots, the
 * prompt handling, the time limits and a traffic sink, and then starts the stack. Configure turns
 * the options into a model, protocol, address and line settings, and OpenToListen or OpenAndProbe
 * open the port on top of it. Every wait goes through Await, which drives the event loop until its
 * condition holds and the device control has no work due, and stops early on a lost link or a
 * signal. Device events arrive as overrides that raise counters, so a caller can compare a count
 * before and after a wait to spot a fresh answer.
 */
#include "CliSession.h"

#include <chrono>
#include <filesystem>
#include <ostream>

#include "core/device/RefusalMessage.h"
#include "core/protocol/ModelTable.h"
#include "core/serial/BaudRates.h"
#include "core/serial/PortList.h"
#include "core/serial/SerialDevice.h"
#include "core/serial/SerialErrors.h"
#include "core/settings/StringTable.h"

namespace orvane::cli {

namespace {

// A device path given on the command line is registered under this number for the run.
constexpr int kCommandLinePort = 255;
// Beyond the timeout, for the device control to decide on a command it gave up on.
constexpr double kDecisionMarginSeconds = 1;
// A message nothing acknowledges has left once its reply time is over too.
constexpr double kReplyTimeSeconds = 0.35;

}  // namespace

CCliSession::CCliSession(const CliOptions& options, CCliReport& report)
    : options_(options), report_(report) {
  Port().Ports().SetRoots(PortRoots{options_.portLinks});
  // A lost link is told in plain words (LinkLost, which comes first); other boxes of the
  // engine as they are.
  Port().SetPromptHandler([this](const std::string& text, const std::string& caption, PromptIcon) {
    // Boxes that come after LinkLost has set linkLost_ are dropped, so the same failure is not
    // printed a second time.
    if (!linkLost_) report_.Error(caption + ": " + text);
  });
  // Seconds become whole milliseconds, truncated: a 2.5 s timeout gives 2500 ms.
  const Ms timeout(static_cast<long long>(options_.timeoutSeconds * 1000));
  Device().SetNoAnswerLimit(timeout);
  // The probe always listens for at least 500 ms: a 0.2 s timeout still gives it 500 ms.
  Device().SetProbeListenLimit(std::max(timeout, Ms(500)));
  stack_.Start();
  trafficSink_ = [this](std::string& log) {
    // Without --traffic the log is emptied on every drain, so it cannot grow for the whole run.
    if (!options_.traffic) return log.clear();
    // Whole lines only: a frame whose bytes came in two chunks is printed once, complete.
    constexpr std::size_t kLongestLine = 4096;  // a line without end is printed as it is
    // TakeWholeLines removes what it returns from the log, and an unfinished tail stays there for
    // a later call.
    report_.Traffic(TakeWholeLines(log, kLongestLine));
  };
}

CCliSession::~CCliSession() {
  // The stack is shut down first, so no later event can add to the log while it is drained for the
  // last time.
  stack_.Shutdown();
  DrainTraffic();
  if (options_.traffic && !state_.trafficLog.empty()) report_.Traffic(state_.trafficLog);  // unended
}

void CCliSession::DrainTraffic() {
  // Does nothing when the log is empty or when the sink has been replaced by an empty function.
  if (!state_.trafficLog.empty() && trafficSink_) trafficSink_(state_.trafficLog);
}

void CCliSession::ReadingAccepted() {
  // The count goes up, and onReading_ runs, even while printing is off, so ReadingsAccepted can
  // exceed ReadingsPrinted.
  ++readingsAccepted_;
  if (onReading_) onReading_();
  if (!printReadings_) return;
  const DisplayTexts& t = state_.displayTexts;
  nlohmann::json reading;
  // Without --json the object stays null, and Result is given only the comma-separated text.
  if (report_.Json()) {
    reading = {{"time", IsoTimestamp(std::chrono::system_clock::now())},
               {"roll", state_.attitudeReading.roll},
               {"pitch", state_.attitudeReading.pitch},
               {"yaw", state_.attitudeReading.yaw}};
    // The status flags are added only for models with a status byte and only on the 68 protocol;
    // text-protocol readings leave them out.
    if (HasStatusByte(state_.deviceModel) && state_.protocolKind == ProtocolKind::Frame68) {
      const AttitudeStatus& status = state_.attitudeStatus;
      reading["alarm"] = status.alarm;
      reading["work_mode"] = status.workMode;
      reading["gyro_over_range"] = status.gyroOverRange;
    }
  }
  // When the write fails the flag is set, but the reading still counts as printed.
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
  // An acknowledgement of kind None is one nobody waited for, so finished_ moves only for awaited
  // commands.
  if (done.kind == CommandKind::None) {
    ++unawaitedAcks_;
    return;
  }
  // The completion is stored before finished_ moves, because AwaitAcknowledgement reads it as soon
  // as it sees the count change.
  lastCompletion_ = done.completion;
  ++finished_;
}

CommandResult CCliSession::Configure() {
  int model = -1;
  // The search runs over every entry without stopping, so if two models share a name the later
  // index wins.
  for (int i = 0; i < kModelCount; ++i)
    if (ModelInfoOf(i).name == options_.model) model = i;
  if (model < 0) return report_.Fail(CommandResult::BadValue, "unknown model " + options_.model);
  state_.deviceModel = model;
  state_.modelName = options_.model;
  // The text protocol is refused for a model that lists no other protocols.
  if (options_.textProtocol && !ModelInfoOf(model).otherProtocols)
    return report_.Fail(CommandResult::Refused, options_.model + " speaks only the 68 protocol");
  if (options_.textProtocol) {
    state_.protocolKind = ProtocolKind::Text;
    // The text protocol streams by itself.
    if (ReportRefusal(Settings().ChooseOutputMode(OutputMode::Auto))) return CommandResult::Refused;
  }
  if (BaudIndexOf(options_.baud) < 0)
    return report_.Fail(CommandResult::BadValue,
                        "unsupported baud rate " + std::to_string(options_.baud));
  int comNumber = 0;
  // A name starting with COM is parsed as a number, and any other text is a device path registered
  // under 255; a COM name that parses to zero or less fails below.
  if (options_.port.rfind("COM", 0) == 0) {
    comNumber = ParseComNumber(options_.port);
  } else {
    comNumber = kCommandLinePort;
    Port().Ports().Register(comNumber, options_.port);
  }
  if (comNumber <= 0) return report_.Fail(CommandResult::BadValue, "bad port " + options_.port);
  state_.lineSettings = LineSettings{comNumber, options_.baud, options_.parity};
  // The address is set last, and a refusal of it is reported in the window's words.
  if (ReportRefusal(Device().UseAddress(options_.address))) return CommandResult::Refused;
  return CommandResult::Done;
}

CommandResult CCliSession::OpenToListen() {
  if (const CommandResult configured = Configure(); configured != CommandResult::Done)
    return configured;
  if (!Device().OpenPort(state_.lineSettings)) {
    const CStringTable strings(Language::English);
    return report_.Fail(CommandResult::PortFailed,
                        strings.Load(IDS_PORT_OPEN_FAILED) + "\n" + Device().LastOpenFailure());
  }
  return CommandResult::Done;
}

CommandResult CCliSession::OpenAndProbe(ProbeQuery query) {
  if (const CommandResult opened = OpenToListen(); opened != CommandResult::Done) return opened;
  // A timed-out wait still counts as Done here; PortFailed and Interrupted are passed on.
  Device().StartProbe(query);
  // The device control ends the probe by its listening limit; this wait is a safety net.
  const CommandResult probed =
      Await([this] { return !Device().IsProbing(); }, options_.timeoutSeconds + kDecisionMarginSeconds);
  return probed == CommandResult::NoAnswer ? CommandResult::Done : probed;
}

void CCliSession::LinkLost() {
  linkLost_ = true;
  report_.Error(PortWords() + ": " + LinkLossWords(Port().LastLinkLoss()) +
                "; plug it in and run again");
}

std::string CCliSession::PortWords() const {
  // A device path given on the command line is printed as it is; a COM name gets its resolved
  // device added once one is registered.
  if (options_.port.rfind("COM", 0) != 0) return options_.port;
  const std::string device = Port().Ports().DevicePath(state_.lineSettings.portNumber);
  return options_.port + (device.empty() ? "" : " (" + serialdev::ResolvedPath(device) + ")");
}

CommandResult CCliSession::Await(const std::function<bool()>& done, double seconds) {
  const auto finished = [&] {
    DrainTraffic();
    // A signal or a lost link ends the wait even when done() is false, and done() ends it only
    // once the device control has no more work due. Each check drains the traffic, so lines are
    // printed as their events happen.
    return Interrupted() || linkLost_ || (done() && !Device().HasWorkDue());
  };
  loop_.RunUntil(finished, Ms(static_cast<long long>(seconds * 1000)));
  if (linkLost_) return CommandResult::PortFailed;
  if (Interrupted()) return CommandResult::Interrupted;
  // The condition is checked again after the loop, because the loop's own result is not used here.
  if (finished()) return CommandResult::Done;
  // Here done() held but work still due kept the wait going, which is why a cause is printed.
  if (done()) report_.Error("the device control still had a message to send when the time was up");
  return CommandResult::NoAnswer;
}

void CCliSession::RunFor(double seconds) {
  loop_.RunUntil(
      [this] {
        DrainTraffic();
        // The wait has no goal of its own: only a signal or a lost link ends it before the time is
        // up.
        return Interrupted() || linkLost_;
      },
      Ms(static_cast<long long>(seconds * 1000)));
}

CommandResult CCliSession::PrintRefusal(Refusal why) {
  return report_.Fail(CommandResult::Refused, RefusalMessageOf(why, Language::English).text);
}

bool CCliSession::ReportRefusal(const Outcome& outcome) {
  if (outcome.kind != Outcome::Kind::Refused) return false;
  PrintRefusal(outcome.refusal);
  return true;
}

CommandResult CCliSession::AwaitAcknowledgement(const Outcome& outcome) {
  if (ReportRefusal(outcome)) return CommandResult::Refused;
  if (linkLost_) return CommandResult::PortFailed;
  if (!outcome.IsSent())
    return report_.Fail(CommandResult::PortFailed, "the command could not be sent: the port is closed");
  // Any completion after this count belongs to this command, since acknowledgements of kind None
  // never raise finished_.
  const int before = finished_;
  const CommandResult waited =
      Await([&] { return finished_ > before; }, options_.timeoutSeconds + kDecisionMarginSeconds);
  if (waited != CommandResult::Done) {
    // The message is printed only when no completion came at all; Interrupted and PortFailed are
    // returned without one.
    if (waited == CommandResult::NoAnswer && finished_ == before)
      report_.Error("no acknowledgement within the timeout");
    return waited;
  }
  switch (lastCompletion_) {
    case Completion::Acknowledged: return CommandResult::Done;
    case Completion::NoAnswer:
      return report_.Fail(CommandResult::NoAnswer, "no acknowledgement within the timeout");
    case Completion::PortLost:
      return report_.Fail(CommandResult::PortFailed, "the port closed before the module answered");
  }
  return CommandResult::PortFailed;
}

CommandResult CCliSession::Sent(const Outcome& outcome) {
  if (ReportRefusal(outcome)) return CommandResult::Refused;
  if (!outcome.IsSent())
    return report_.Fail(CommandResult::PortFailed, "the command could not be sent: the port is closed");
  return CommandResult::Done;
}

CommandResult CCliSession::AwaitSent(const Outcome& outcome) {
  if (const CommandResult sent = Sent(outcome); sent != CommandResult::Done) return sent;
  // On the wire, then its reply or the reply time, so closing the port cannot cut a reply short.
  const CommandResult sent = Await([] { return true; });
  if (sent != CommandResult::Done) return sent;
  const CommandResult replied =
      Await([this] { return state_.rxState != RxState::AwaitingReply; }, kReplyTimeSeconds);
  return replied == CommandResult::NoAnswer ? CommandResult::Done : replied;
}

}  // namespace orvane::cli
