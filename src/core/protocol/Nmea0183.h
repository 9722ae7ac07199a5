#pragma once
// CNMEA0183: the builders of both protocols. The send path, the polling thread, the probe and
// the operations each hold one.
//
// Hand-over contract. A builder assembles its complete message in a TxBuffer of its own (on
// its own stack) and gives it to the sink it was made with, which returns once the send
// path has taken it: the buffer is valid only during that call. So two threads may build at
// the same time: no buffer is shared while it is being written, and no lock is held across
// the hand-over.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "core/protocol/ExchangeState.h"
#include "core/protocol/ProtocolTypes.h"

namespace orvane {

class CNMEA0183 {
 public:
  /// Takes one complete message to the send path; `tag` is the builder's hand-over tag.
  using Sink = std::function<void(const TxBuffer& message, std::intptr_t tag)>;

  /// Reads deviceAddress and deviceModel (atomics) from `state` at each build; keeps no
  /// state of its own but the tag. Any thread may call the builders.
  CNMEA0183(const ExchangeState& state, Sink sink) : state_(state), sink_(std::move(sink)) {}

  // Each builder returns true when it handed a message over (whether the send path then
  // transmits or drops it is the send path's business) and false when it built nothing.

  /// 68 04 address command sum.
  bool SendCommand68(std::uint8_t command);
  /// 68, n + 4, address, command, data, sum (n at most kMaxFrameData).
  bool SendCommand68Data(std::uint8_t command, std::span<const std::uint8_t> data);
  bool SendCommand68Data(std::uint8_t command, const std::uint8_t* data, std::size_t n) {
    return SendCommand68Data(command, std::span<const std::uint8_t>(data, n));
  }
  /// The fixed frame of a query kind for the selected model; nothing for kinds without one.
  bool SendQueryCommand(CommandKind kind);
  /// The frame of a set kind carrying `value` (in practice the pending value).
  bool SendSetCommand(CommandKind kind, std::uint16_t value);
  /// The text command of `textTemplate` with `value` (see TextValue) in place of its
  /// placeholder, checksum recomputed, CR LF.
  bool SendTextCommand(std::string_view textTemplate, std::uint16_t value);
  /// The fixed text command of a kind (3, 5, 6, 7, 8, 9, 13); nothing for the others.
  bool SendTextQueryCommand(CommandKind kind);

  /// Handed over with every message (0 by default). The polling thread tags its messages
  /// with its running period, so stale ones can be told.
  void SetHandOverTag(std::intptr_t tag) { tag_ = tag; }

 private:
  bool HandOver(const TxBuffer& buffer);

  const ExchangeState& state_;
  Sink sink_;
  std::intptr_t tag_ = 0;
};

}  // namespace orvane
