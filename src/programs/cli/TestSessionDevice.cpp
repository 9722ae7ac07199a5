/*
 * Adapts the orvane-cli session to the plan layer's step-device interface by forwarding each call
 * and translating result codes both ways. Feed installs callbacks that capture the step context by
 * reference. Close must therefore run before that context goes away. Close shuts the device down
 * and drains the remaining traffic through the sink that is still installed. Only then does it
 * swap in a sink that discards text and clear the reading callback.
 */
#include "TestSessionDevice.h"

namespace orvane::cli {

// Values with no case of their own, PortFailed among them, fall to the default and become
// PortFailed.
plan::WaitResult WaitResultOf(CommandResult result) {
  switch (result) {
    case CommandResult::Done: return plan::WaitResult::Done;
    case CommandResult::Interrupted: return plan::WaitResult::Interrupted;
    case CommandResult::Refused: return plan::WaitResult::Refused;
    case CommandResult::NoAnswer: return plan::WaitResult::NoAnswer;
    default: return plan::WaitResult::PortFailed;
  }
}

// Every plan result has its own case; the trailing return only catches a value outside the enum's
// listed members.
CommandResult CommandResultOf(plan::WaitResult result) {
  switch (result) {
    case plan::WaitResult::Done: return CommandResult::Done;
    case plan::WaitResult::NoAnswer: return CommandResult::NoAnswer;
    case plan::WaitResult::PortFailed: return CommandResult::PortFailed;
    case plan::WaitResult::Interrupted: return CommandResult::Interrupted;
    case plan::WaitResult::Refused: return CommandResult::Refused;
  }
  return CommandResult::PortFailed;
}

CTestSessionDevice::CTestSessionDevice(const CliOptions& sessionOptions, CCliReport& report, bool printTraffic)
    : report_(report), printTraffic_(printTraffic), session_(sessionOptions, report) {}

void CTestSessionDevice::Feed(plan::CStepContext& context) {
  // The sink prints first (with --traffic) and then hands the same text to the context.
  session_.SetTrafficSink([this, &context](std::string& text) {
    if (printTraffic_) report_.Traffic(text);
    context.OnTraffic(text);
    // Emptying the buffer after handing it on marks this text as taken, so it is passed once.
    text.clear();
  });
  session_.OnReading([&context] { context.OnReading(); });
}

void CTestSessionDevice::Close() {
  session_.Device().Shutdown();
  // Draining happens while Feed's sink is still installed, so the last traffic still reaches the
  // context.
  session_.DrainTraffic();
  // From here on, traffic is thrown away and readings go nowhere, so nothing touches a context
  // that may be gone.
  session_.SetTrafficSink([](std::string& text) { text.clear(); });
  session_.OnReading(nullptr);
}

plan::WaitResult CTestSessionDevice::OpenAndProbe() { return WaitResultOf(session_.OpenAndProbe()); }

plan::WaitResult CTestSessionDevice::Await(const std::function<bool()>& done, double seconds) {
  return WaitResultOf(session_.Await(done, seconds));
}

plan::WaitResult CTestSessionDevice::AwaitAcknowledgement(const Outcome& outcome) {
  return WaitResultOf(session_.AwaitAcknowledgement(outcome));
}

plan::WaitResult CTestSessionDevice::AwaitSent(const Outcome& outcome) {
  return WaitResultOf(session_.AwaitSent(outcome));
}

// The result is empty when the session has no results; otherwise its x, y and z are carried
// across.
std::optional<plan::CalibrationResults> CTestSessionDevice::Results() const {
  const auto& results = session_.Results();
  if (!results) return std::nullopt;
  return plan::CalibrationResults{results->x, results->y, results->z};
}

}  // namespace orvane::cli
