/*
 * Drives the device stack against a simulated module for plan steps. The constructor opens a
 * pseudo-terminal, links its slave as port 5 under a temporary root, starts the simulator, fills
 * the state with the model and line settings, caps the stack's no-answer and probe limits at
 * Timeout(), then starts the stack. Each wait runs the core event loop until its condition holds,
 * draining traffic to the step context at every check and ending early on interrupt or link loss.
 * Device callbacks update counters that the waits compare against. CQuickOperator records each
 * request and answers it at once.
 */
#include "PlanStation.h"

#include <gtest/gtest.h>

#include "core/protocol/ModelTable.h"
#include "sim/PortLink.h"

namespace orvane::test {

namespace {

// One port number serves both the created link and the line settings used to open it.
constexpr int kCom = 5;
// Beyond the timeout, for the device control to decide on a command it gave up on.
constexpr double kDecisionMargin = 1;

// Truncates to whole milliseconds: 0.35 s gives 350 ms.
Ms Millis(double seconds) { return Ms(static_cast<long long>(seconds * 1000)); }

}  // namespace

CPlanStation::CPlanStation(const sim::SimConfig& config, bool text) : module_(config) {
  std::string error;
  terminal_ = sim::CPseudoTerminal::Open(&error);
  EXPECT_TRUE(terminal_) << error;
  EXPECT_TRUE(sim::CreatePortLink(root_.Path(), kCom, terminal_->SlavePath(), &error)) << error;
  // The runner starts only after the terminal opens, and it serves the module over that terminal.
  runner_ = std::make_unique<sim::CSimRunner>(module_, *terminal_);
  runner_->Start();
  stack_.Port()->Ports().SetRoots({root_.Config() / "ports"});
  state_.languageIndex = Language::English;
  state_.deviceModel = config.model;
  state_.modelName = ModelInfoOf(config.model).name;
  state_.lineSettings = LineSettings{kCom, 9600, 'N'};
  // Both limits equal Timeout(), so the waits below, given the extra margin, outlast any decision
  // the control makes.
  stack_.Control().SetNoAnswerLimit(Millis(Timeout()));
  stack_.Control().SetProbeListenLimit(Millis(Timeout()));
  EXPECT_TRUE(stack_.Control().UseAddress(config.address).IsSent());
  stack_.Start();
  if (text) {
    state_.protocolKind = ProtocolKind::Text;
    // Chosen before the port opens: nothing is sent, the mode holds.
    EXPECT_NE(stack_.Settings().ChooseOutputMode(OutputMode::Auto).kind, Outcome::Kind::Refused);
  }
}

CPlanStation::~CPlanStation() {
  // Shuts the stack down before any members go, then drops the context so no later callback can
  // reach it.
  stack_.Shutdown();
  context_ = nullptr;
}

void CPlanStation::ReadingAccepted() {
  if (context_) context_->OnReading();
}

void CPlanStation::CommandFinished(const CommandDone& done) {
  // An acknowledgement for a command nobody awaits is counted apart, and it does not move
  // finished_, which AwaitAcknowledgement watches.
  if (done.kind == CommandKind::None) {
    ++unawaitedAcks_;
    return;
  }
  lastCompletion_ = done.completion;
  ++finished_;
}

void CPlanStation::DrainTraffic() {
  if (context_) context_->OnTraffic(state_.trafficLog);
  state_.trafficLog.clear();
}

plan::WaitResult CPlanStation::OpenAndProbe() {
  if (!stack_.Control().OpenPort(state_.lineSettings)) return plan::WaitResult::PortFailed;
  stack_.Control().StartProbe(ProbeQuery::Declination);
  const auto probed = Await([this] { return !stack_.Control().IsProbing(); }, Timeout() + kDecisionMargin);
  // A probe with no answer before the deadline still counts as Done; the probe's outcome is left
  // to ProbeDone and Probe().
  return probed == plan::WaitResult::NoAnswer ? plan::WaitResult::Done : probed;
}

plan::WaitResult CPlanStation::Await(const std::function<bool()>& done, double seconds) {
  const auto finished = [&] {
    DrainTraffic();
    // Also requires no due work in the control, so queued follow-ups and repeats run before a wait
    // counts as done.
    return interrupted_ || linkLost_ || (done() && !stack_.Control().HasWorkDue());
  };
  loop_.RunUntil(finished, Millis(seconds));
  // Link loss is checked before interruption, so a lost port wins when both happen.
  if (linkLost_) return plan::WaitResult::PortFailed;
  if (interrupted_) return plan::WaitResult::Interrupted;
  // The condition is checked again after the loop, so a wait that ran out of time reads as
  // NoAnswer.
  return finished() ? plan::WaitResult::Done : plan::WaitResult::NoAnswer;
}

plan::WaitResult CPlanStation::AwaitAcknowledgement(const Outcome& outcome) {
  if (outcome.kind == Outcome::Kind::Refused) return plan::WaitResult::Refused;
  if (!outcome.IsSent()) return plan::WaitResult::PortFailed;
  // Snapshot of finished_; only a CommandFinished arriving after the send ends the wait.
  const int before = finished_;
  const auto waited = Await([&] { return finished_ > before; }, Timeout() + kDecisionMargin);
  if (waited != plan::WaitResult::Done) return waited;
  switch (lastCompletion_) {
    case Completion::Acknowledged: return plan::WaitResult::Done;
    case Completion::NoAnswer: return plan::WaitResult::NoAnswer;
    case Completion::PortLost: return plan::WaitResult::PortFailed;
  }
  // Reached only for a completion value outside the three cases handled above.
  return plan::WaitResult::PortFailed;
}

plan::WaitResult CPlanStation::AwaitSent(const Outcome& outcome) {
  if (outcome.kind == Outcome::Kind::Refused) return plan::WaitResult::Refused;
  if (!outcome.IsSent()) return plan::WaitResult::PortFailed;
  // Always true, so this ends as soon as no work is due, that is, once the command has gone out.
  const auto sent = Await([] { return true; }, Timeout());
  if (sent != plan::WaitResult::Done) return sent;
  // Then allows up to 0.35 s for a reply; running out counts as Done, since nothing awaits one.
  const auto replied = Await([this] { return state_.rxState != RxState::AwaitingReply; }, 0.35);
  return replied == plan::WaitResult::NoAnswer ? plan::WaitResult::Done : replied;
}

void CPlanStation::RunFor(double seconds) {
  // Runs the whole period unless an interruption or a lost link ends it early, with traffic
  // drained throughout.
  loop_.RunUntil(
      [this] {
        DrainTraffic();
        return interrupted_ || linkLost_;
      },
      Millis(seconds));
}

void CQuickOperator::Ask(const std::string& request) {
  requests.push_back(request);
  if (onRequest_) onRequest_(request);
  // Set after the callback, so AnswerWaiting() turns true only once the request has been handled.
  asked_ = true;
}

bool CQuickOperator::TakeAnswer() {
  asked_ = false;
  // Clears the waiting answer; once leaves is set, the answer reports that the input has ended.
  return !leaves;
}

}  // namespace orvane::test
