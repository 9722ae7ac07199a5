#pragma once
// The exchange with the module, as the operations, the window and the command-line tool see
// it: the connection (open, reopen, close), the polling switch, the module's address, and
// the pieces that do the work, each of one job — the send path and the clicks' queue
// (CSendPath), the command that waits and its repeats (CAwaitedCommand), the text follow-ups
// (CTextFollowUps), the reopen at a new baud rate (CBaudReopen) and the probe (CProbe). It
// handles the device stack's messages and reports to CDeviceEvents. CDeviceStack builds it.

#include <cstdint>
#include <optional>
#include <string>

#include "core/device/AwaitedCommand.h"
#include "core/device/BaudReopen.h"
#include "core/device/DeviceEvents.h"
#include "core/device/DeviceState.h"
#include "core/device/PollingSwitch.h"
#include "core/device/PollingThread.h"
#include "core/device/Probe.h"
#include "core/device/ReceiveDispatcher.h"
#include "core/device/SendPath.h"
#include "core/device/TextFollowUps.h"
#include "core/protocol/ExchangeState.h"
#include "core/protocol/Nmea0183.h"
#include "core/runtime/UiThread.h"
#include "core/serial/SerialLink.h"

namespace orvane {

class CDeviceControl {
 public:
  /// Everything given must outlive this object. UI thread only, like everything below.
  CDeviceControl(ExchangeState& exchange, DeviceState& device, CUiThread& ui, CSerialLink& link,
                 CReceiveDispatcher& receive, CPollingThread& poller, CDeviceEvents& events);
  CDeviceControl(const CDeviceControl&) = delete;
  CDeviceControl& operator=(const CDeviceControl&) = delete;

  /// The device stack's messages but the received chunks: WM_TX_SEND, WM_COMMAND_DONE,
  /// WM_REPEAT_PENDING, WM_MISCOUNT, and the serial engine's WM_TX_DONE and WM_LINK_LOST.
  std::intptr_t HandleMessage(UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam);
  /// A chunk was received: a reply may have freed the send path.
  void AfterChunk() { sendPath_.SendQueued(); }
  /// Ends polling and closes the connection, while the event loop still runs. Safe twice.
  void Shutdown();

  // The connection.
  /// Opens COM n of `line` and starts the reader. False when the port could not be opened
  /// (LastOpenFailure says why); nothing else changes then.
  bool OpenPort(const LineSettings& line);
  /// Closes and opens the port again with `line`. On failure the connection is closed
  /// (PortClosed with the reason) and false returned.
  bool ReopenPort(const LineSettings& line);
  /// Stops polling and closes the port; the counts start again.
  void ClosePort();
  std::string LastOpenFailure() const { return link_.LastOpenFailure(); }
  void StartProbe(ProbeQuery query) { probe_.Start(query); }
  bool IsProbing() const { return probe_.IsProbing(); }
  void SetProbeListenLimit(Ms limit) { probe_.SetListenLimit(limit); }

  // The module.
  /// The module's address for every frame from now on: 0–255, else refused (unchanged).
  Outcome UseAddress(std::optional<int> address);
  static Refusal CheckAddress(std::optional<int> address);
  /// Lets the polling thread run every `periodMs`, or pauses it.
  void SetPolling(bool run, int periodMs) { polling_.Set(run, periodMs); }

  // The send path and the waiting command, for the operations.
  bool QueueFull() const { return sendPath_.QueueFull(); }
  std::size_t QueuedClicks() const { return sendPath_.QueuedClicks(); }
  void RecordPending(CommandKind kind, std::uint16_t value) { awaited_.RecordPending(kind, value); }
  /// Sends "#F33.6=1" 500 ms from now (after a text-protocol baud or installation setting);
  /// each call sends one.
  void ScheduleTextFollowUp() { followUps_.Schedule(); }
  bool IsFollowUpDue() const { return followUps_.IsDue(); }
  void SetNoAnswerLimit(Ms limit) { awaited_.SetNoAnswerLimit(limit); }
  /// Something is still due for what was sent: a queued message, a write not yet on the
  /// wire, a text follow-up, a reopen at a new baud rate, or a command that waits for its
  /// acknowledgement.
  bool HasWorkDue() const;

  CNMEA0183& Codec() { return codec_; }
  CReceiveDispatcher& Receive() { return receive_; }
  ExchangeState& Exchange() { return exchange_; }
  DeviceState& Device() { return device_; }
  bool Is68() const { return exchange_.protocolKind.load() == ProtocolKind::Frame68; }

 private:
  void ReopenAtBaud(int baudRate);

  ExchangeState& exchange_;
  DeviceState& device_;
  CUiThread& ui_;
  CSerialLink& link_;
  CReceiveDispatcher& receive_;
  CPollingThread& poller_;
  CDeviceEvents& events_;
  CNMEA0183 codec_;
  CSendPath sendPath_;
  CTextFollowUps followUps_;
  CBaudReopen reopen_;
  CAwaitedCommand awaited_;
  CPollingSwitch polling_;
  CProbe probe_;
  bool shutDown_ = false;
};

}  // namespace orvane
