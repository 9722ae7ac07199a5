#pragma once
// The unit a test plan runs on, as orvane-cli reaches it: its session's device stack, waits
// and reports, in the words of the plan layer. The session is built and owned here.

#include "CliOptions.h"
#include "CliReport.h"
#include "CliSession.h"
#include "core/plan/StepContext.h"
#include "core/plan/StepDevice.h"

namespace orvane::cli {

class CTestSessionDevice final : public plan::CStepDevice {
 public:
  /// `printTraffic`: the exchange's traffic goes to standard error too (--traffic).
  CTestSessionDevice(const CliOptions& sessionOptions, CCliReport& report, bool printTraffic);

  CommandResult Configure() { return session_.Configure(); }
  /// Hands every reading and the traffic to `context` as they arrive, until Close.
  void Feed(plan::CStepContext& context);
  /// Closes the port and hands the last traffic on; nothing reaches the context after.
  void Close();

  const ExchangeState& Exchange() override { return session_.State(); }
  const DeviceState& Connection() override { return session_.State(); }
  CSettingOperations& Settings() override { return session_.Settings(); }
  CPageOperations& Pages() override { return session_.Pages(); }
  CReceiveDispatcher& Receive() override { return session_.Device().Receive(); }
  double Timeout() const override { return session_.Options().timeoutSeconds; }

  plan::WaitResult OpenAndProbe() override;
  const ProbeResult& Probe() const override { return session_.Probe(); }
  std::string LastOpenFailure() override { return session_.Device().LastOpenFailure(); }

  plan::WaitResult Await(const std::function<bool()>& done, double seconds) override;
  plan::WaitResult AwaitAcknowledgement(const Outcome& outcome) override;
  plan::WaitResult AwaitSent(const Outcome& outcome) override;
  void RunFor(double seconds) override { session_.RunFor(seconds); }
  void DrainTraffic() override { session_.DrainTraffic(); }

  bool PortFailed() const override { return session_.PortFailed(); }
  bool Interrupted() const override { return session_.Interrupted(); }
  void ContinueAfterSignal() override { session_.ContinueAfterSignal(); }

  int InstallModeReports() const override { return session_.InstallModeReports(); }
  std::optional<int> InstallMode() const override { return session_.InstallMode(); }
  int SampleReports() const override { return session_.SampleReports(); }
  int ResultReports() const override { return session_.ResultReports(); }
  std::optional<plan::CalibrationResults> Results() const override;
  int UnawaitedAcknowledgements() const override { return session_.UnawaitedAcknowledgements(); }

 private:
  CCliReport& report_;
  bool printTraffic_;
  CCliSession session_;
};

/// The session's result in the plan layer's words, and back.
plan::WaitResult WaitResultOf(CommandResult result);
CommandResult CommandResultOf(plan::WaitResult result);

}  // namespace orvane::cli
