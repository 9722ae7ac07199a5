#pragma once
// One run of orvane-cli: a device stack (the real serial engine, the device control and its
// operations) on the core event loop — the same stack as the window's, without a window and
// without the settings file.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "CliOptions.h"
#include "CliReport.h"
#include "CommandResult.h"
#include "core/device/DeviceStack.h"
#include "core/protocol/ExchangeState.h"
#include "core/runtime/Clock.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/SignalWatch.h"
#include "core/settings/Language.h"

namespace orvane::cli {

/// The state a run works on: the exchange, the device control's, and the language of the
/// texts it prints (English).
struct CliState : ExchangeState, DeviceState, LanguageState {
  CliState() { languageIndex = Language::English; }
};

struct CalResults {
  int x = 0, y = 0, z = 0;
};

class CCliSession final : private CDeviceEvents {
 public:
  /// SIGINT, SIGTERM and SIGHUP are caught from here on: a wait then ends as interrupted.
  CCliSession(const CliOptions& options, CCliReport& report);
  ~CCliSession() override;

  /// Chooses the model, protocol, address and line settings of the options. Refused or
  /// BadValue (with a message) when the options name something this tool cannot take.
  CommandResult Configure();
  /// Opens the port as the Open button does, which starts the probe (`query`; nothing is
  /// sent for ProbeQuery::None, which only listens), and waits until the probe has decided:
  /// within half a second when something answers, at most the timeout while nothing does.
  /// PortFailed when the port could not be opened or failed meanwhile.
  CommandResult OpenAndProbe(ProbeQuery query = ProbeQuery::Declination);
  /// Opens the port without the probe: nothing is sent, the readings are what the module
  /// sends by itself.
  CommandResult OpenToListen();
  /// What the probe after opening found.
  const ProbeResult& Probe() const { return probe_; }
  /// The port failed under the session (said in plain words on standard error).
  bool PortFailed() const { return linkLost_; }
  /// A signal asked the run to end (one that came after ContinueAfterSignal).
  bool Interrupted() const { return signals_ > signalsTaken_; }
  /// The signals so far are dealt with: waits run again until the next one (a cleanup after
  /// an interrupted run; a second signal then ends it too).
  void ContinueAfterSignal() { signalsTaken_ = signals_; }

  /// The one wait of every command: runs the exchange until `done()` holds and the device
  /// control has nothing more due for what was sent (a queued message, a write, a text
  /// follow-up, a reopen), or until `seconds` have passed. Done; NoAnswer when the time is
  /// up (said on standard error when only the device control's work kept it); PortFailed;
  /// Interrupted.
  CommandResult Await(const std::function<bool()>& done, double seconds);
  /// Await with the timeout of the options.
  CommandResult Await(const std::function<bool()>& done) { return Await(done, options_.timeoutSeconds); }
  /// Runs for `seconds` or until the port fails or a signal comes.
  void RunFor(double seconds);

  /// Reports why `outcome` refused a value; true when it did.
  bool ReportRefusal(const Outcome& outcome);
  /// Done when `outcome` sent its command; otherwise Refused or PortFailed, reported.
  CommandResult Sent(const Outcome& outcome);
  /// Reports a refusal of `why` in the window's words; returns Refused.
  CommandResult PrintRefusal(Refusal why);
  /// Waits for the acknowledgement of the command `outcome` sent, repeats included (the
  /// device control gives up after the timeout), and for everything due after it.
  CommandResult AwaitAcknowledgement(const Outcome& outcome);
  /// Waits until the message `outcome` sent, which nothing acknowledges, is on the wire and
  /// its reply time is over.
  CommandResult AwaitSent(const Outcome& outcome);

  CDeviceControl& Device() { return stack_.Control(); }
  CSettingOperations& Settings() { return stack_.Settings(); }
  CPageOperations& Pages() { return stack_.Pages(); }
  CliState& State() { return state_; }
  CClock& Clock() { return clock_; }
  CEventLoop& Loop() { return loop_; }
  const CliOptions& Options() const { return options_; }
  /// Prints each accepted reading while set: roll,pitch,yaw, or with --json an object with
  /// its time and, for the models that send them, the status flags.
  void PrintReadings(bool on) { printReadings_ = on; }
  int ReadingsPrinted() const { return readingsPrinted_; }
  /// Readings accepted since the port opened, printed or not.
  int ReadingsAccepted() const { return readingsAccepted_; }
  /// A printed reading could not be written (standard output closed).
  bool OutputFailed() const { return outputFailed_; }
  /// Runs for every accepted reading (the recorder's row).
  void OnReading(std::function<void()> handler) { onReading_ = std::move(handler); }
  /// Where the traffic goes: after every event a wait handles, `sink` gets the exchange's
  /// traffic log and takes out of it what it has written — so each line is handed on within
  /// the event that logged it. By default the whole lines are printed with --traffic (each
  /// after its time) and dropped without it; an unended line waits for its end.
  void SetTrafficSink(std::function<void(std::string& log)> sink) { trafficSink_ = std::move(sink); }
  /// Hands the traffic logged so far to the sink now.
  void DrainTraffic();
  /// Acknowledgements that came with nothing waiting for one (of a command not awaited).
  int UnawaitedAcknowledgements() const { return unawaitedAcks_; }
  CCliReport& Report() { return report_; }

  // What the module reported.
  const std::optional<CalResults>& Results() const { return results_; }
  const std::optional<int>& InstallMode() const { return installMode_; }
  /// How many installation-mode reports and calibration results came: a caller that asks
  /// again tells a fresh answer from the last one.
  int InstallModeReports() const { return installModeReports_; }
  int ResultReports() const { return resultReports_; }
  const std::string& SampleCount() const { return sampleCount_; }
  int SampleReports() const { return sampleReports_; }

 private:
  void ReadingAccepted() override;
  void SampleCountReceived(const std::string& text) override;
  void InstallModeReported(int entry) override;
  void CalibrationResults(int x, int y, int z) override;
  void CommandFinished(const CommandDone& done) override;
  void ProbeDone(const ProbeResult& result) override { probe_ = result; }
  void LinkLost() override;
  /// "COM35 (/dev/ttyUSB2)", or the device path as given.
  std::string PortWords() const;
  CSerialPort& Port() { return *stack_.Port(); }
  const CSerialPort& Port() const { return *stack_.Port(); }

  CliOptions options_;
  CCliReport& report_;
  CliState state_;
  CRealClock clock_;
  CCoreEventLoop loop_{clock_};
  CDeviceStack stack_{state_, state_, loop_, *this};
  int signals_ = 0, signalsTaken_ = 0;
  CSignalWatch signalWatch_{loop_, [this](int) { ++signals_; }};
  ProbeResult probe_;
  bool linkLost_ = false;
  std::function<void(std::string&)> trafficSink_;
  int unawaitedAcks_ = 0;
  int finished_ = 0;  // commands that stopped waiting, however they ended
  Completion lastCompletion_ = Completion::Acknowledged;
  bool printReadings_ = false;
  int readingsPrinted_ = 0;
  int readingsAccepted_ = 0;
  bool outputFailed_ = false;
  std::function<void()> onReading_;
  std::optional<CalResults> results_;
  std::optional<int> installMode_;
  int installModeReports_ = 0;
  int resultReports_ = 0;
  std::string sampleCount_;
  int sampleReports_ = 0;
};

}  // namespace orvane::cli
