#pragma once
// The command that waits for the module's acknowledgement: recorded with its value and the
// message it was sent as, repeated exactly as sent — by the polling thread while it polls,
// else once a second — and ended by its acknowledgement (its command byte + 0x80), by the
// no-answer limit, or by the port closing. An acknowledged command's completion does what
// its kind requires (a new address in effect, a reopen at the new baud rate …).

#include <cstdint>

#include "core/device/BaudReopen.h"
#include "core/device/DeviceEvents.h"
#include "core/device/DeviceState.h"
#include "core/device/SendPath.h"
#include "core/device/TextFollowUps.h"
#include "core/protocol/ExchangeState.h"
#include "core/protocol/Frame68Decoder.h"
#include "core/runtime/EventLoop.h"

namespace orvane {

class CAwaitedCommand {
 public:
  /// Everything given must outlive this object. UI thread only, like everything below.
  CAwaitedCommand(ExchangeState& exchange, const DeviceState& device, CEventLoop& loop,
                  CSendPath& sendPath, CTextFollowUps& followUps, CBaudReopen& reopen,
                  CDeviceEvents& events);
  ~CAwaitedCommand();
  CAwaitedCommand(const CAwaitedCommand&) = delete;
  CAwaitedCommand& operator=(const CAwaitedCommand&) = delete;

  /// `kind` now waits for an acknowledgement, with `value`; the message last sent for a
  /// click is what gets repeated until then. Published as one unit. None ends the wait.
  void RecordPending(CommandKind kind, std::uint16_t value);
  /// WM_REPEAT_PENDING (`tag` the polling thread's running period), and the repeat of each
  /// second (`tag` 0): the waiting command again, and its follow-up in the text protocol.
  void RepeatPending(std::intptr_t tag);
  /// WM_COMMAND_DONE: `replyCommand` is the acknowledgement's command byte (0 for a text
  /// reply), `reply` the 68 reply that acknowledged when the message was sent (else null).
  /// An acknowledgement of another command completes nothing.
  void OnCommandDone(std::uint8_t replyCommand, const Reply68* reply);
  /// How long a waiting command is repeated before it ends with Completion::NoAnswer (3 s
  /// in the window; the command-line tool's timeout there).
  void SetNoAnswerLimit(Ms limit) { noAnswerLimit_ = limit; }
  bool IsWaiting() const { return exchange_.pending.load().state != 0; }
  /// The port closed: a waiting command ends with Completion::PortLost. It stays recorded,
  /// as it always did, until a new one replaces it.
  void EndWithPortLost();

 private:
  /// Each second a command waits: repeats it while nothing polls.
  void OnWaitingTimer();
  /// The waiting command's time is up.
  void OnNoAnswer();
  void StopWaiting();
  void CompletePendingCommand(const PendingCommand& pending, const Reply68* reply);

  ExchangeState& exchange_;
  const DeviceState& device_;
  CEventLoop& loop_;
  CSendPath& sendPath_;
  CTextFollowUps& followUps_;
  CBaudReopen& reopen_;
  CDeviceEvents& events_;
  TxBuffer pendingMessage_;              // what the waiting command was sent as
  std::uint8_t pendingCommandByte_ = 0;  // its 68 command byte; 0 when sent as text
  bool pendingFollowUp_ = false;         // a text setting that "#F33.6=1" follows
  Ms noAnswerLimit_{3000};
  Ms noAnswerAt_{0};  // when the waiting command ends without its acknowledgement
};

}  // namespace orvane
