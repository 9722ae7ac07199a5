#pragma once
// A unit for a plan's steps: a simulated module on a pseudo-terminal, linked as a port of a
// fresh root, and a device stack of its own on the core event loop — the road orvane-cli's
// session takes, without the program around it. And an operator who answers at once, doing
// what the test tells it at each request.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/device/DeviceStack.h"
#include "core/plan/OperatorPrompt.h"
#include "core/plan/StepContext.h"
#include "core/plan/StepDevice.h"
#include "core/runtime/Clock.h"
#include "core/runtime/EventLoop.h"
#include "core/settings/Language.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimModule.h"
#include "sim/SimRunner.h"
#include "support/TempRoot.h"

namespace orvane::test {

struct PlanStationState : ExchangeState, DeviceState, LanguageState {};

class CPlanStation final : public plan::CStepDevice, private CDeviceEvents {
 public:
  /// The stack is configured for the module's model, in the text protocol with `text`.
  explicit CPlanStation(const sim::SimConfig& config, bool text = false);
  ~CPlanStation() override;

  sim::CSimModule& Module() { return module_; }
  /// Readings and traffic go to `context` from now on.
  void Feed(plan::CStepContext& context) { context_ = &context; }
  /// Asks the wait in progress to end, as a signal would.
  void Interrupt() { interrupted_ = true; }

  const ExchangeState& Exchange() override { return state_; }
  const DeviceState& Connection() override { return state_; }
  CSettingOperations& Settings() override { return stack_.Settings(); }
  CPageOperations& Pages() override { return stack_.Pages(); }
  CReceiveDispatcher& Receive() override { return stack_.Receive(); }
  double Timeout() const override { return 3; }

  plan::WaitResult OpenAndProbe() override;
  const ProbeResult& Probe() const override { return probe_; }
  std::string LastOpenFailure() override { return stack_.Control().LastOpenFailure(); }

  plan::WaitResult Await(const std::function<bool()>& done, double seconds) override;
  plan::WaitResult AwaitAcknowledgement(const Outcome& outcome) override;
  plan::WaitResult AwaitSent(const Outcome& outcome) override;
  void RunFor(double seconds) override;
  void DrainTraffic() override;

  bool PortFailed() const override { return linkLost_; }
  bool Interrupted() const override { return interrupted_; }
  void ContinueAfterSignal() override { interrupted_ = false; }

  int InstallModeReports() const override { return installModeReports_; }
  std::optional<int> InstallMode() const override { return installMode_; }
  int SampleReports() const override { return sampleReports_; }
  int ResultReports() const override { return resultReports_; }
  std::optional<plan::CalibrationResults> Results() const override { return results_; }
  int UnawaitedAcknowledgements() const override { return unawaitedAcks_; }

 private:
  void ReadingAccepted() override;
  void SampleCountReceived(const std::string&) override { ++sampleReports_; }
  void InstallModeReported(int entry) override { installMode_ = entry, ++installModeReports_; }
  void CalibrationResults(int x, int y, int z) override { results_ = {x, y, z}, ++resultReports_; }
  void CommandFinished(const CommandDone& done) override;
  void ProbeDone(const ProbeResult& result) override { probe_ = result; }
  void LinkLost() override { linkLost_ = true; }

  TempRoot root_;
  sim::CSimModule module_;
  std::unique_ptr<sim::CPseudoTerminal> terminal_;
  std::unique_ptr<sim::CSimRunner> runner_;
  CRealClock clock_;
  CCoreEventLoop loop_{clock_};
  PlanStationState state_;
  plan::CStepContext* context_ = nullptr;
  ProbeResult probe_;
  bool linkLost_ = false;
  bool interrupted_ = false;
  int finished_ = 0;
  Completion lastCompletion_ = Completion::Acknowledged;
  int unawaitedAcks_ = 0;
  std::optional<int> installMode_;
  int installModeReports_ = 0;
  int sampleReports_ = 0;
  int resultReports_ = 0;
  std::optional<plan::CalibrationResults> results_;
  CDeviceStack stack_{state_, state_, loop_, *this};  // last: the port closes first
};

/// An operator who answers every request at once; `onRequest` runs first (the test turns the
/// module there, as the operator would turn the unit).
class CQuickOperator final : public plan::COperatorPrompt {
 public:
  explicit CQuickOperator(bool attended, std::function<void(const std::string&)> onRequest = {})
      : attended_(attended), onRequest_(std::move(onRequest)) {}

  bool Attended() const override { return attended_; }
  void Ask(const std::string& request) override;
  bool AnswerWaiting() override { return asked_; }
  bool TakeAnswer() override;
  void Tell(const std::string& line) override { told.push_back(line); }

  std::vector<std::string> requests, told;
  bool leaves = false;  // the input ends at the next request

 private:
  bool attended_;
  std::function<void(const std::string&)> onRequest_;
  bool asked_ = false;
};

}  // namespace orvane::test
