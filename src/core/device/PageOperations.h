#pragma once
// The device pages' buttons as operations on typed values: each sends its command (and, where
// the module acknowledges it, records it as pending) or says at once why it did not. The
// pages' views and the command-line tool both call these.

#include <cstdint>
#include <optional>

#include "core/device/DeviceControl.h"
#include "core/device/Outcome.h"
#include "core/device/PageCommands.h"

namespace orvane {

class CPageOperations {
 public:
  explicit CPageOperations(CDeviceControl& control) : control_(control) {}

  /// The declination query; the reply carries the value.
  Outcome QueryDeclination();
  /// The standard settings page's threshold: entry 0–9 of its list. Not acknowledged.
  Outcome SetThreshold(int entry);
  /// The VNX660 page's typed threshold: 0–255, truncated to a whole number. Not acknowledged.
  static Refusal CheckThresholdValue(std::optional<double> value);
  Outcome SetThresholdValue(std::optional<double> value);
  /// Installation mode: 0 horizontal, 1 vertical. In the text protocol "#F33.6=1" follows.
  Outcome SetInstallMode(int entry);
  /// The installation-mode query of the sampling models.
  Outcome QueryInstallMode();
  Outcome RestoreFactory();
  Outcome ClearCalibration();
  Outcome StartCalibration(CalPosition position);
  Outcome SaveCalibration(CalPosition position);
  /// The sampling calibration's stop; its acknowledgement carries the X, Y, Z results.
  Outcome StopCalibration();
  /// Manual or automatic sampling calibration. Not acknowledged.
  Outcome SetCalibrationMode(bool automatic);
  /// One sample of the sampling calibration; the module may report the count. Not acknowledged.
  Outcome TakeSample();
  /// The VNX660's work mode 0–2. Not acknowledged.
  Outcome SetWorkMode(int mode);

  /// `command` would go out now (port open, something to send, room in the queue).
  bool CanSend(PageCommand command) const { return !Blocked(command); }

 private:
  /// Not possible while the port is closed or when `command` sends nothing in the protocol;
  /// refused while the clicks' queue is full. Nothing when it can go out.
  std::optional<Outcome> Blocked(PageCommand command) const;
  /// A command whose fixed 68 frame or text command waits for an acknowledgement.
  Outcome SendAwaited(PageCommand command, CommandKind kind);
  /// The 68 frame of a set kind that nothing acknowledges.
  Outcome SendOnce(PageCommand command, CommandKind kind, std::uint16_t value);

  CDeviceControl& control_;
};

}  // namespace orvane
