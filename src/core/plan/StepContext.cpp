/*
 * Forwards what the device stack reports about the unit into counts, collected readings and the
 * unit's log, and turns the device's waits into step outcomes. Acknowledged and Sent map a wait or
 * send result onto a step error through Failed, which also keeps the result of the run's first
 * error. ReadingsFlow, Answers and AtPosition build on Await to check that the module streams,
 * replies, or that the operator has turned the unit.
 */
#include "core/plan/StepContext.h"

#include "core/plan/Measurements.h"

namespace orvane::plan {

// The context holds references only, so the device, prompt, log and plan must outlive it.
CStepContext::CStepContext(CStepDevice& device, COperatorPrompt& prompt, CUnitLog& log,
                           const TestPlan& plan)
    : device_(device), prompt_(prompt), log_(log), plan_(plan) {}

void CStepContext::OnReading() {
  ++readings_;
  // The reading kept is whatever the exchange holds as its attitude reading at the moment of the
  // call.
  if (collecting_) collected_.push_back(device_.Exchange().attitudeReading);
}

void CStepContext::OnTraffic(const std::string& text) {
  log_.Traffic(text);
  for (char c : text) {
    // Keeps the last five characters seen, across calls, so a marker split between two chunks is
    // still found: the new size is the old size plus one, and anything before the last five is
    // cut.
    window_ = (window_ + c).substr(window_.size() + 1 > 5 ? window_.size() + 1 - 5 : 0);
    // A "$" sentence begins after "Rx: $" and counts only when its '\r' arrives, so "Rx: $HDG,1\r"
    // adds one and a sentence cut off before '\r' adds none.
    if (window_ == "Rx: $") {
      inSentence_ = true;
    } else if (c == '\r' && inSentence_) {
      inSentence_ = false;
      ++sentences_;
    }
  }
}

void CStepContext::StartCollecting() {
  collected_.clear();
  collecting_ = true;
}

void CStepContext::LogLine(const std::string& text) {
  device_.DrainTraffic();
  log_.Line(text);
}

bool CStepContext::Await(const std::function<bool()>& done, double seconds) {
  // Every other result, a port failure or an interruption included, gives false without putting
  // the step in error.
  return device_.Await(done, seconds) == WaitResult::Done;
}

bool CStepContext::Acknowledged(const Outcome& outcome, StepResult& step, const std::string& what) {
  const WaitResult result = device_.AwaitAcknowledgement(outcome);
  if (result == WaitResult::Done) return true;
  if (result == WaitResult::PortFailed)
    Failed(step, what + ": the port failed", WaitResult::PortFailed);
  else if (result != WaitResult::Interrupted)  // said at the end of the step
    Failed(step, what + ": not acknowledged", WaitResult::NoAnswer);
  return false;
}

bool CStepContext::Sent(const Outcome& outcome, StepResult& step, const std::string& what) {
  if (outcome.IsSent()) return true;
  // A refused operation is recorded as Refused; any other outcome that was not sent is recorded as
  // a port failure.
  Failed(step, what + ": not sent",
         outcome.kind == Outcome::Kind::Refused ? WaitResult::Refused : WaitResult::PortFailed);
  return false;
}

bool CStepContext::ReadingsFlow(StepResult& step) {
  const ExchangeState& exchange = device_.Exchange();
  const DeviceState& connection = device_.Connection();
  // Polling is started only when the module neither streams by itself nor speaks text and nothing
  // polls it yet.
  if (connection.outputMode == OutputMode::Auto || exchange.protocolKind.load() == ProtocolKind::Text ||
      connection.pollingActive)
    return true;
  return Acknowledged(device_.Settings().StartPolling(), step, "answer output");
}

bool CStepContext::Answers() {
  if (device_.Exchange().protocolKind.load() == ProtocolKind::Text) {
    const int before = readings_;
    return Await([&] { return readings_ > before; }, Timeout());
  }
  auto& receive = device_.Receive();
  // Cleared before the query so that a declination reply seen earlier cannot count as this answer;
  // an unsent query gives false without a step error.
  receive.declinationSeen = false;
  if (!device_.Pages().QueryDeclination().IsSent()) return false;
  return Await([&] { return receive.declinationSeen; }, Timeout());
}

bool CStepContext::AtPosition(const std::string& where, double waitSeconds, const std::string& request) {
  if (!prompt_.Attended()) {
    prompt_.Tell("Position " + where + ": waiting " + NumberWords(waitSeconds) + " s");
    device_.RunFor(waitSeconds);
    return !Ended();
  }
  prompt_.Ask(request.empty() ? "Turn the unit to " + where + ", then press Enter" : request);
  // The exchange goes on while the operator turns the unit.
  device_.Await([this] { return prompt_.AnswerWaiting(); }, 1e9);
  if (Ended()) return false;
  if (!prompt_.TakeAnswer()) {
    // No answer could be taken, so Aborted reports true from here on and the run stops.
    operatorGone_ = true;
    return false;
  }
  LogLine("operator: ready at " + where);
  return true;
}

void CStepContext::Failed(StepResult& step, const std::string& why, WaitResult result) {
  step.Error(why);
  // Only the first failure's result is kept; later failures still add their messages to their
  // steps.
  if (firstError_ == WaitResult::Done) firstError_ = result;
}

void CStepContext::NotReadBack(StepResult& step, const std::string& name, const std::string& why) {
  // The entry carries no value and is NotMeasured; the step's message is replaced, not appended
  // to.
  step.Add({name, nullptr, {}, nullptr, TestOutcome::NotMeasured});
  step.message = "not read back: " + why;
}

}  // namespace orvane::plan
