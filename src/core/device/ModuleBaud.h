#pragma once
// The baud rates a module can be told: an index of the baud table in the 68 protocol; in the
// text protocol only 4800, 9600 and 19200, sent as the rate in units of 600 bit/s.

#include <cstdint>
#include <optional>

#include "core/protocol/ProtocolTypes.h"
#include "core/serial/BaudRates.h"

namespace orvane {

/// The units of 600 bit/s the text protocol sends for baud table entry `index`.
inline std::optional<int> TextBaudUnits(int index) {
  switch (index) {
    case 1: return 8;
    case 2: return 16;
    case 3: return 32;
    default: return std::nullopt;
  }
}

/// The rate a baud Set sent with pending value `value`; 0 when it names none.
inline int SentBaudRate(std::uint16_t value, ProtocolKind protocol) {
  if (protocol == ProtocolKind::Text) return value * 600;
  return value < kBaudTable.size() ? kBaudTable[value] : 0;
}

}  // namespace orvane
