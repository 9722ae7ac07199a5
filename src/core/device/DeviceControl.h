#pragma once
// The exchange with the module: the one send path every message leaves through, the polling
// switch, the commands that wait for an acknowledgement and their completion, the probe after
// opening, and opening, reopening and closing the port. It handles the main window's messages
// and reports to CDeviceEvents; the window and the command-line tool both run it.

#include <cstdint>
#include <deque>
#include <string>

#include "core/device/DeviceEvents.h"
#include "core/device/DeviceState.h"
#include "core/device/PollingThread.h"
#include "core/protocol/ExchangeState.h"
#include "core/protocol/Nmea0183.h"
#include "core/protocol/ReceivePaths.h"
#include "core/runtime/Clock.h"
#include "core/runtime/UiThread.h"
#include "core/serial/SerialLink.h"

namespace orvane {

/// What goes out right after the port is (re)opened, before the probe decides.
enum class ProbeQuery {
  Declination,  // the declination query, in the 68 protocol only (after Open)
  Angles,       // the angle query as a 68 frame, whatever the protocol (after a line change)
  None,         // nothing (after a port change)
};

class CDeviceControl final : private CReceiveEvents {
 public:
  /// Installs itself as the UI thread's message handler. `events` must outlive it.
  CDeviceControl(ExchangeState& exchange, DeviceState& device, CUiThread& ui, CClock& clock,
                 CSerialLink& link, CDeviceEvents& events);
  ~CDeviceControl() override;
  CDeviceControl(const CDeviceControl&) = delete;
  CDeviceControl& operator=(const CDeviceControl&) = delete;

  /// Creates the paused polling thread. Tests that step it themselves do not call it.
  void StartPollingThread() { poller_.Start(); }
  /// Ends the polling thread, handling UI messages while it finishes. Safe twice.
  void StopPollingThread() { poller_.Stop(); }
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
  /// Sends `query` and decides the output mode 500 ms later (ProbeDone). While nothing at
  /// all has answered by then, it asks again every 500 ms and listens on, up to the probe's
  /// listening limit.
  void StartProbe(ProbeQuery query);
  bool IsProbing() const;
  /// How long the probe may listen while nothing answers (500 ms in the window: it decides
  /// then, whatever it heard). The command-line tool lets it listen up to its timeout.
  void SetProbeListenLimit(Ms limit) { probeListenLimit_ = limit; }

  // The module.
  /// The module's address for every frame from now on: 0–255, else refused (unchanged).
  Outcome UseAddress(std::optional<int> address);
  static Refusal CheckAddress(std::optional<int> address);
  /// Lets the polling thread run every `periodMs`, or pauses it.
  void SetPolling(bool run, int periodMs);

  // The send path and the waiting command, for the operations.
  /// WM_TX_SEND. A message of the polling thread (`tag` ≠ 0) is dropped while a reply is
  /// awaited during polling and when it is stale (built in an earlier running period). Any
  /// other message — built by a click — is never dropped while the port is open: it waits
  /// in order behind the earlier ones until a reply or its timeout frees the send path.
  void TransmitTxBuffer(const TxBuffer& buffer, std::intptr_t tag);
  /// The clicks' queue is full: an operation refuses (Refusal::Busy) rather than lose one.
  bool QueueFull() const { return clickQueue_.size() >= kClickQueueSize; }
  std::size_t QueuedClicks() const { return clickQueue_.size(); }
  /// `kind` now waits for an acknowledgement, with `value`; the message last sent for a
  /// click is what gets repeated until then. Published as one unit.
  void RecordPending(CommandKind kind, std::uint16_t value);
  /// Sends "#F33.6=1" 500 ms from now (after a text-protocol baud or installation setting);
  /// each call sends one.
  void ScheduleTextFollowUp();
  bool IsFollowUpDue() const { return !followUpsDue_.empty(); }
  /// How long a waiting command is repeated before it ends with Completion::NoAnswer (3 s
  /// in the window; the command-line tool's timeout there).
  void SetNoAnswerLimit(Ms limit) { noAnswerLimit_ = limit; }
  /// Something is still due for what was sent: a queued message, a write not yet on the
  /// wire, a text follow-up, a reopen at a new baud rate, or a command that waits for its
  /// acknowledgement.
  bool HasWorkDue() const;

  static constexpr std::size_t kClickQueueSize = 16;

  CNMEA0183& Codec() { return codec_; }
  CReceivePaths& Receive() { return receive_; }
  CPollingThread& Poller() { return poller_; }
  ExchangeState& Exchange() { return exchange_; }
  DeviceState& Device() { return device_; }
  bool Is68() const { return exchange_.protocolKind.load() == ProtocolKind::Frame68; }

 private:
  std::intptr_t HandleMessage(UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam);
  /// Who handed a message to the send path.
  enum class Origin { Click, Repeat, FollowUp };
  /// Transmits at once when the send path is free and nothing waits before it, else queues.
  void SendInOrder(const TxBuffer& buffer, Origin origin);
  /// Sends what the clicks' queue holds while the send path is free.
  void SendQueued();
  bool SendPathBusy() const;
  /// The last message handed to the link is not on the wire yet.
  bool WriteInFlight() const;
  void Transmit(const TxBuffer& buffer);
  /// The waiting command again, exactly as it was sent (and its follow-up in text).
  void RepeatPending(std::intptr_t tag);
  /// Each second a command waits: repeats it while nothing polls.
  void OnWaitingTimer();
  /// The waiting command's time is up: it ends with Completion::NoAnswer.
  void OnNoAnswer();
  void StopWaiting();
  void OnReopenTimer();
  void OnCommandDone(std::uint8_t replyCommand);
  void CompletePendingCommand(const PendingCommand& pending);
  void OnProbeTimer();
  void SendProbeQuery();
  /// The probe has heard something it can decide on: a frame, a reading, a declination.
  bool ProbeHeardAnything() const;
  void StartTimer(int id, int periodMs, void (CDeviceControl::*onTick)());
  void StopTimer(int id);
  void OnReplyTimeout();
  void OnTextFollowUp();
  void ReopenAtBaud(int baudRate);
  // The receive paths' reports, passed on.
  void DeclinationReceived(const std::string& text) override;
  void SampleCountReceived(const std::string& text) override;
  void InstallModeReported(int entry) override;
  void ReadingAccepted() override;

  ExchangeState& exchange_;
  DeviceState& device_;
  CUiThread& ui_;
  CSerialLink& link_;
  CDeviceEvents& events_;
  CReceivePaths receive_;
  CPollingThread poller_;
  CNMEA0183 codec_;
  bool shutDown_ = false;

  std::deque<TxBuffer> clickQueue_;
  TxBuffer lastClickMessage_;              // what the last click handed over
  TxBuffer pendingMessage_;                // what the waiting command was sent as
  std::uint8_t pendingCommandByte_ = 0;    // its 68 command byte; 0 when sent as text
  bool pendingFollowUp_ = false;           // a text setting that "#F33.6=1" follows
  Ms noAnswerLimit_{3000};
  Ms noAnswerAt_{0};        // when the waiting command ends without its acknowledgement
  Ms probeListenLimit_{500};
  Ms probeEndsAt_{0};
  ProbeQuery probeQuery_ = ProbeQuery::None;
  int probeReadings_ = 0;  // readings accepted since the probe began
  std::uint64_t lastWriteId_ = 0;  // the link's id of the message handed over last
  bool reopenPosted_ = false;      // a reopen at a new baud rate is on its way
  std::deque<Ms> followUpsDue_;
  int reopenRateAfterFollowUp_ = 0;        // a text baud change waits for its follow-up
};

}  // namespace orvane
