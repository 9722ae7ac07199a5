#pragma once
// The main window's device settings as operations on typed values: Start/Stop of polling, the
// output mode, and the address, baud, frequency and declination Sets. Each checks its value,
// sends its command and records it as pending where the module acknowledges it, or says at
// once why it did not. The window's handlers and the command-line tool both call these; the
// Check functions are the rules, for callers that check before they open a port.

#include <optional>

#include "core/device/DeviceControl.h"
#include "core/device/Outcome.h"

namespace orvane {

/// The highest address a module can be given.
inline constexpr int kMaxModuleAddress = 238;
/// The highest polling rate, in Hz.
inline constexpr double kMaxPollingRateHz = 1000;

class CSettingOperations {
 public:
  explicit CSettingOperations(CDeviceControl& control) : control_(control) {}

  /// Answer output: the module is told so (0x0C, awaited) and polled every 100 ms. Not
  /// possible while the port is closed or in the text protocol.
  Outcome StartPolling();
  /// Polling pauses; the output mode stays answer output.
  Outcome StopPolling();
  /// 0 answer output, 1 auto output: the module is told so in either protocol (0x0C,
  /// awaited) and polling follows the mode.
  Outcome ChooseOutputMode(OutputMode mode);

  static Refusal CheckNewAddress(std::optional<int> address);
  /// A new address for the module (0–238), awaited; in effect once acknowledged.
  Outcome SetModuleAddress(std::optional<int> address);

  /// `index` of the baud table (-1: none chosen); the text protocol takes 4800–19200 only.
  static Refusal CheckModuleBaud(int index, ProtocolKind protocol);
  /// A new baud rate for the module, awaited; the port reopens at it once acknowledged.
  Outcome SetModuleBaud(int index);

  /// Auto output at entry `index` (-1: none chosen) of the model's frequency list, awaited.
  Outcome SetOutputFrequency(int index);
  static Refusal CheckPollingRate(std::optional<double> hz);
  /// Answer output, polled `hz` times a second; 0 stops polling. Nothing is sent.
  Outcome SetPollingRate(std::optional<double> hz);

  static Refusal CheckDeclination(std::optional<double> degrees);
  /// A new magnetic declination for the module, awaited.
  Outcome SetDeclination(std::optional<double> degrees);

 private:
  CDeviceControl& control_;
};

}  // namespace orvane
