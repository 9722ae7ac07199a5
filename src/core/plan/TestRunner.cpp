/*
 * Runs one unit through a plan on a shared step context. The probe always comes first. The line
 * settings and address it leaves are kept as the baseline the cleanup restores. Each plan step
 * then runs unless the run was aborted, an earlier step ended in error, or a step failed and
 * stopOnFailure is set; otherwise it is recorded as skipped. After the steps, Cleanup always runs.
 * It undoes calibration, streaming and, with restore, address and baud. Each action's outcome is
 * recorded and logged.
 */
#include "core/plan/TestRunner.h"

#include <functional>

#include "core/plan/StepKind.h"
#include "core/serial/BaudRates.h"

namespace orvane::plan {

CTestRunner::CTestRunner(CStepDevice& device, COperatorPrompt& prompt, CUnitLog& log, const TestPlan& plan)
    : plan_(plan), device_(device), context_(device, prompt, log, plan) {}

WaitResult CTestRunner::ErrorResult() const {
  // Abort wins over any recorded error, so the caller sees Interrupted.
  return context_.Aborted() ? WaitResult::Interrupted : context_.FirstError();
}

void CTestRunner::Run(RunRecord& record) {
  record.steps.push_back(Probe());
  Logged(record.steps.back());
  // Taken after the probe and before any Set step, so the cleanup restores what the unit had on
  // arrival.
  firstLine_ = device_.Connection().lineSettings;
  firstAddress_ = device_.Exchange().deviceAddress.load();
  for (const PlanStep& planStep : plan_.steps) {
    // Recomputed before each step, so a step's failure only affects the steps after it. The
    // probe's error counts too.
    const TestOutcome sofar = record.Outcome();
    if (context_.Aborted() || sofar == TestOutcome::Error ||
        (sofar == TestOutcome::Fail && plan_.stopOnFailure)) {
      // Skipped steps get the same moment as start and end and no measurements. They are not
      // logged or told to the operator.
      StepResult skipped{planStep.name, std::string(StepKindOf(planStep)->Type()), TestOutcome::Skipped,
                         context_.Aborted() ? "not run: the run was aborted"
                                            : "not run: an earlier step ended the plan",
                         UtcNowText(), UtcNowText(), {}, {}};
      record.steps.push_back(skipped);
      continue;
    }
    record.steps.push_back(RunStep(planStep));
    Logged(record.steps.back());
  }
  record.aborted = context_.Aborted();
  Cleanup(record);
}

void CTestRunner::Logged(const StepResult& step) {
  std::string line = "step " + step.name + ": " + std::string(OutcomeName(step.outcome));
  for (const Measurement& m : step.measurements)
    line += "; " + m.name + "=" + m.value.dump() + " " + std::string(OutcomeName(m.outcome));
  if (!step.message.empty()) line += "; " + step.message;
  context_.LogLine(line);
  context_.Prompt().Tell(line);
}

StepResult CTestRunner::RunStep(const PlanStep& planStep) {
  const auto kind = StepKindOf(planStep);
  StepResult step{planStep.name, std::string(kind->Type()), TestOutcome::Pass, {}, UtcNowText(), {}, {}, {}};
  context_.LogLine("step " + planStep.name + " begins");
  kind->Run(context_, step);
  // A port failure turns the step into an error even if its kind reported Pass.
  if (device_.PortFailed()) context_.Failed(step, "the port failed", WaitResult::PortFailed);
  if (context_.Aborted()) {
    // Abort overrides whatever the step found. A message the step set is kept. Otherwise the
    // message tells an ended input apart from a signal.
    step.outcome = TestOutcome::Aborted;
    if (step.message.empty())
      step.message = context_.OperatorGone() ? "aborted: no operator (standard input ended)" : "aborted by a signal";
  }
  step.end = UtcNowText();
  return step;
}

StepResult CTestRunner::Probe() {
  StepResult step{"probe", "probe", TestOutcome::Pass, {}, UtcNowText(), {}, {}, {}};
  context_.LogLine("step probe begins");
  if (const WaitResult opened = device_.OpenAndProbe(); opened != WaitResult::Done) {
    // An interrupted open is an abort rather than an error, so it does not go through Failed.
    if (opened == WaitResult::Interrupted)
      step.outcome = TestOutcome::Aborted, step.message = "aborted by a signal";
    else if (device_.PortFailed())
      context_.Failed(step, "the port failed", WaitResult::PortFailed);
    else
      context_.Failed(step, "the port could not be opened: " + device_.LastOpenFailure(), WaitResult::PortFailed);
    step.end = UtcNowText();
    return step;
  }
  const ProbeResult& probe = device_.Probe();
  // The text protocol streams and answers no query: its sentences are the answer.
  const bool streams = probe.finding == ProbeResult::Finding::AutoOutput ||
                       (device_.Exchange().protocolKind.load() == ProtocolKind::Text && context_.Readings() > 0);
  answeredFirst_ = !streams;
  if (device_.PortFailed()) {
    context_.Failed(step, "the port failed", WaitResult::PortFailed);
  } else if (probe.finding == ProbeResult::Finding::Silent && !streams) {
    // The null value with Error shows in the record which check could not be made.
    step.Add({"output-mode", nullptr, {}, nullptr, TestOutcome::Error});
    context_.Failed(step, "the module did not answer", WaitResult::NoAnswer);
  } else {
    step.Add({"output-mode", streams ? "auto" : "answer", {}, nullptr, TestOutcome::Pass});
    step.Add({"address", device_.Exchange().deviceAddress.load(), {}, nullptr, TestOutcome::Pass});
  }
  step.end = UtcNowText();
  return step;
}

/// A calibration started and not ended is stopped without saving, answer output is put back
/// after the plan made the module stream, and with "restore" the address and the baud rate
/// are set back. Each action waits at most the timeout; a second signal ends the cleanup.
void CTestRunner::Cleanup(RunRecord& record) {
  // The first signal is cleared so the cleanup can still talk to the module. A second one sets
  // Interrupted again and skips the remaining actions.
  if (device_.Interrupted()) device_.ContinueAfterSignal();  // the first one ended the steps
  const auto act = [&](const std::string& action, const std::function<Outcome()>& operation) {
    CleanupAction done{action, TestOutcome::Pass, {}};
    if (device_.Interrupted()) {
      done.outcome = TestOutcome::Skipped, done.message = "a second signal ended the cleanup";
    } else if (device_.PortFailed() || !device_.Connection().portOpen) {
      done.outcome = TestOutcome::Error, done.message = "the port failed";
    } else {
      const WaitResult result = device_.AwaitAcknowledgement(operation());
      if (result == WaitResult::Interrupted)
        done.outcome = TestOutcome::Skipped, done.message = "a second signal ended the cleanup";
      else if (result != WaitResult::Done)
        done.outcome = TestOutcome::Error,
        done.message = result == WaitResult::PortFailed ? "the port failed" : "not acknowledged";
    }
    context_.LogLine("cleanup " + action + ": " + std::string(OutcomeName(done.outcome)) +
                     (done.message.empty() ? "" : "; " + done.message));
    record.cleanup.push_back(done);
  };
  // Calibration is stopped first, before any setting is changed.
  if (context_.IsCalibrating())
    act("calibration stopped, not saved", [&] { return device_.Pages().StopCalibration(); });
  // Only for the Frame68 protocol, and only when the probe found answer output and the run
  // switched to streaming.
  if (context_.HasChangedStreaming() && answeredFirst_ &&
      device_.Exchange().protocolKind.load() == ProtocolKind::Frame68)
    act("answer output", [&] { return device_.Settings().StartPolling(); });
  // Without restore, address and baud changes made by the plan stay on the unit.
  if (!plan_.restore) return;
  // The address is set back first, while the line still runs at the rate the steps left it. The
  // baud change comes last.
  if (device_.Exchange().deviceAddress.load() != firstAddress_)
    act("address " + std::to_string(firstAddress_), [&] { return device_.Settings().SetModuleAddress(firstAddress_); });
  if (device_.Connection().lineSettings.baudRate != firstLine_.baudRate)
    act("baud " + std::to_string(firstLine_.baudRate),
        [&] { return device_.Settings().SetModuleBaud(BaudIndexOf(firstLine_.baudRate)); });
}

}  // namespace orvane::plan
