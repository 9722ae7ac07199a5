#pragma once
// The main window's exchange with the module: the one send path every message leaves
// through, the polling switch, the commands that wait for an acknowledgement and their
// completion, the probe after opening, and the main window's timers.

#include <cstdint>
#include <functional>
#include <string>

#include "core/window/MainWindowContext.h"
#include "core/protocol/Nmea0183.h"
#include "core/device/PollingThread.h"
#include "core/protocol/ReceivePaths.h"

namespace orvane {

class CDeviceControl {
 public:
  /// `receive` supplies the frame counts the probe and the rate timer read.
  CDeviceControl(MainWindowContext& ctx, CReceivePaths& receive, CPollingThread& poller);

  /// Reopens the port at a new baud rate after the module acknowledged the change.
  void SetReopenAtBaud(std::function<bool(int baudRate)> reopen) { reopen_ = std::move(reopen); }

  /// WM_TX_SEND: transmits `buffer` unless the port is closed, a reply is awaited while
  /// polling, or the message is a stale one of the polling thread (`tag` ≠ 0 from an
  /// earlier running period).
  void TransmitTxBuffer(const TxBuffer& buffer, std::intptr_t tag);
  /// WM_COMMAND_DONE: completes the pending command and shows "Successful Operation!!".
  void OnCommandDone();
  /// WM_PENDING_COMMAND and the Set handlers: `kind` now waits for an acknowledgement,
  /// with the value staged in AppState::pendingValue. Published as one unit.
  void RecordPending(CommandKind kind);
  /// WM_MISCOUNT.
  void ShowMiscount();

  void SetPolling(bool run, int periodMs);
  /// Reads the Addr box into the device address; with `probe`, also queries the declination
  /// (68 protocol) and starts the probe timer. False when the box holds no address 0–255
  /// (the user is told; the address stays as it was).
  bool ApplyAddress(bool probe);
  /// The output-mode caption: "Answer-output:" or "Auto-output:".
  void ShowOutputMode(int mode);

  /// The main window's timers 0–5.
  void OnTimer(int timerId);
  /// Sends "#F33.6=1" 500 ms from now (after a text-protocol baud or installation setting).
  void ScheduleTextFollowUp();

  const std::string& AddressText() const { return addressText_; }
  void SetAddressText(std::string text) { addressText_ = std::move(text); }
  std::string declinationText = "0";

  CNMEA0183& Codec() { return codec_; }
  CReceivePaths& Receive() { return receive_; }

 private:
  void OnProbeTimer();
  void OnRateTimer();
  void FlushTrafficLog();
  void CompletePendingCommand();

  MainWindowContext& ctx_;
  CReceivePaths& receive_;
  CPollingThread& poller_;
  CNMEA0183 codec_;
  std::function<bool(int)> reopen_;
  std::string addressText_ = "0";
};

}  // namespace orvane
