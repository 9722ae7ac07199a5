#pragma once
// What an operation of the device layer says at once, and how a command that waits for the
// module's acknowledgement ends later.

#include <cstdint>

#include "core/protocol/ProtocolTypes.h"

namespace orvane {

/// Why a value was refused. Each has one text (RefusalMessage).
enum class Refusal {
  None,
  BadAddress,           // the module's current address: 0–255
  BadNewAddress,        // a new address: 0–238
  NoBaudChosen,
  BaudNotInProtocol,    // the text protocol takes 4800, 9600 and 19200 only
  NoFrequencyChosen,
  BadPollingRate,       // 0–1000 Hz
  BadDeclination,       // -99.9–99.9 degrees
  BadThreshold,         // a typed threshold: 0–255
  Busy,                 // too many clicks wait for the send path already
};

struct [[nodiscard]] Outcome {
  enum class Kind {
    Sent,         // the command went to the send path (and waits, where it waits)
    Refused,      // a value was refused; nothing was sent
    NotPossible,  // not in this state (port closed, not in this protocol); nothing was sent
  };
  Kind kind = Kind::Sent;
  Refusal refusal = Refusal::None;

  static Outcome Sent() { return {}; }
  static Outcome Refused(Refusal why) { return {Kind::Refused, why}; }
  static Outcome NotPossible() { return {Kind::NotPossible, Refusal::None}; }
  bool IsSent() const { return kind == Kind::Sent; }
  bool operator==(const Outcome&) const = default;
};

/// How a command that waited for an acknowledgement ended.
enum class Completion {
  Acknowledged,
  NoAnswer,  // no acknowledgement within the time the command is repeated
  PortLost,  // the port closed or failed while it waited
};

/// The end of a waiting command, as the window and the command-line tool learn it.
struct CommandDone {
  CommandKind kind = CommandKind::None;  // None: an acknowledgement with nothing pending
  std::uint16_t value = 0;               // the pending value it was sent with
  Completion completion = Completion::Acknowledged;
};

}  // namespace orvane
