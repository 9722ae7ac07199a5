#pragma once
// What the device control tells the window (or the command-line tool) beyond the state it
// keeps: the received replies and readings, the polling switch, the probe's finding,
// the port opening and closing, and the end of each waiting command. All on the UI thread;
// the defaults do nothing.

#include <cstdint>
#include <string>

#include "core/device/Outcome.h"
#include "core/device/ReceiveEvents.h"

namespace orvane {

/// What the probe after opening found out.
struct ProbeResult {
  enum class Finding {
    Silent,      // nothing came: the output mode stays as it was
    AutoOutput,  // angle frames arrived unasked
    Answered,    // only the declination reply: answer output, polling started
  };
  Finding finding = Finding::Silent;
  std::uint8_t address = 0;  // the module's address as the probe saw it
};

class CDeviceEvents : public CReceiveEvents {
 public:
  /// The polling thread was let run (true) or paused (false).
  virtual void PollingChanged(bool running) { (void)running; }
  virtual void PortOpened() {}
  virtual void PortClosed() {}
  /// The port failed under the tool (an adapter pulled, access revoked): it is closed now
  /// (PortClosed came first) and the serial engine has told the user why.
  virtual void LinkLost() {}
  /// Reopening the port at new line settings failed; it is closed now (PortClosed came first).
  virtual void ReopenFailed(const std::string& reason) { (void)reason; }
  virtual void ProbeDone(const ProbeResult& result) { (void)result; }
  /// An angle frame failed its check; `count` since the port was opened.
  virtual void Miscount(int count) { (void)count; }
  /// A calibration start was acknowledged: the countdown of the standard settings page, or of
  /// the VNX660 page when `vnx660`, runs.
  virtual void CalibrationStarted(bool vnx660) { (void)vnx660; }
  /// A sampling calibration stop was acknowledged with its results, in percent.
  virtual void CalibrationResults(int x, int y, int z) { (void)x, (void)y, (void)z; }
  /// The module was told a new baud rate and acknowledged it: the port reopens at `baudRate`.
  virtual void BaudRateChanged(int baudRate) { (void)baudRate; }
  /// A waiting command ended, after its effects on the device state. Also for an
  /// acknowledgement that found nothing pending (kind None).
  virtual void CommandFinished(const CommandDone& done) { (void)done; }
};

}  // namespace orvane
