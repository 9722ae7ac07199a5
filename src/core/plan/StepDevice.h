#pragma once
// What a test plan needs from the device stack that talks to one unit: its state, its
// operations, and waits that run the exchange until something happened. The command-line
// tool gives it over its session; a window can give it over its own.

#include <functional>
#include <optional>
#include <string>

#include "core/device/DeviceEvents.h"
#include "core/device/DeviceState.h"
#include "core/device/Outcome.h"
#include "core/device/PageOperations.h"
#include "core/device/ReceiveDispatcher.h"
#include "core/device/SettingOperations.h"
#include "core/protocol/ExchangeState.h"

namespace orvane::plan {

/// How a wait ended.
enum class WaitResult {
  Done,
  NoAnswer,     // the time was up, or the module did not acknowledge
  PortFailed,   // the port failed, could not be opened, or the command could not be sent
  Interrupted,  // a signal asked the run to end
  Refused,      // the operation refused its value; nothing was sent
};

/// A calibration's results as the module reports them, in percent.
struct CalibrationResults {
  int x = 0, y = 0, z = 0;
};

class CStepDevice {
 public:
  virtual ~CStepDevice() = default;

  virtual const ExchangeState& Exchange() = 0;
  virtual const DeviceState& Connection() = 0;
  virtual CSettingOperations& Settings() = 0;
  virtual CPageOperations& Pages() = 0;
  /// The receive side's flags and counts (a declination reply seen, bad frames).
  virtual CReceiveDispatcher& Receive() = 0;
  /// How long a step waits for an answer, in seconds.
  virtual double Timeout() const = 0;

  /// Opens the port and waits for the probe's finding. PortFailed when the port could not be
  /// opened (LastOpenFailure says why) or failed meanwhile.
  virtual WaitResult OpenAndProbe() = 0;
  virtual const ProbeResult& Probe() const = 0;
  virtual std::string LastOpenFailure() = 0;

  /// Runs the exchange until `done` holds and nothing more is due for what was sent, or until
  /// `seconds` have passed.
  virtual WaitResult Await(const std::function<bool()>& done, double seconds) = 0;
  /// Waits for the acknowledgement of the command `outcome` sent, its repeats included.
  virtual WaitResult AwaitAcknowledgement(const Outcome& outcome) = 0;
  /// Waits until the message `outcome` sent, which nothing acknowledges, is on the wire and
  /// its reply time is over.
  virtual WaitResult AwaitSent(const Outcome& outcome) = 0;
  /// Runs the exchange for `seconds`, or until the port fails or a signal comes.
  virtual void RunFor(double seconds) = 0;
  /// Hands the traffic logged so far on, so a line written next follows it.
  virtual void DrainTraffic() = 0;

  virtual bool PortFailed() const = 0;
  virtual bool Interrupted() const = 0;
  /// The signals so far are dealt with: waits run again until the next one (the cleanup).
  virtual void ContinueAfterSignal() = 0;

  // What the module reported, counted: a step that asks again tells a fresh answer from the
  // last one.
  virtual int InstallModeReports() const = 0;
  virtual std::optional<int> InstallMode() const = 0;
  virtual int SampleReports() const = 0;
  virtual int ResultReports() const = 0;
  virtual std::optional<CalibrationResults> Results() const = 0;
  /// Acknowledgements that came with nothing waiting for one (of a command not awaited).
  virtual int UnawaitedAcknowledgements() const = 0;
};

}  // namespace orvane::plan
