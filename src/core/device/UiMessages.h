#pragma once
// The device stack's messages on its UI thread, numbered as the Windows design's main
// window messages, and their payloads: senders pack them and the handler unpacks them here
// and nowhere else, so a message's parameters always mean what its number says. The serial
// engine's own messages (WM_LINK_LOST, WM_TX_DONE) are in core/serial/SerialMessages.h.

#include <cstdint>
#include <span>

#include "core/protocol/Frame68Decoder.h"
#include "core/protocol/ProtocolTypes.h"
#include "core/runtime/UiThread.h"

namespace orvane {

inline constexpr UiMessage WM_TX_SEND = 1123;         // transmit a message (SendTx)
inline constexpr UiMessage WM_COMMAND_DONE = 1124;    // an acknowledgement (SendCommandDone)
inline constexpr UiMessage WM_MISCOUNT = 1125;        // a frame failed its check
inline constexpr UiMessage WM_REPEAT_PENDING = 1126;  // the polling thread's turn to repeat the waiting command (lParam: tag)
inline constexpr UiMessage WM_RX_68 = 1653;           // a received chunk to decode as 68 frames (SendChunk)
inline constexpr UiMessage WM_RX_NMEA = 1654;         // the same, while the text protocol is selected

/// Travels with each received chunk; valid only while the chunk's handler runs.
struct RxChunkInfo {
  std::uint32_t portNumber = 0;
  std::uint32_t byteCount = 0;
};

}  // namespace orvane

namespace orvane::uimsg {

/// WM_TX_SEND: hands `buffer` to the send path and returns once it has run. `tag` tells the
/// polling thread's running period (0 for every other builder).
void SendTx(CUiThread& ui, const TxBuffer& buffer, std::intptr_t tag);
struct TxPayload {
  const TxBuffer& buffer;  // valid while the handler runs
  std::intptr_t tag;
};
TxPayload UnpackTx(std::uintptr_t wParam, std::intptr_t lParam);

/// WM_RX_68 or WM_RX_NMEA: hands a received chunk to the handler and returns once it has
/// been handled.
void SendChunk(CUiThread& ui, UiMessage message, std::span<const std::uint8_t> bytes,
               std::uint32_t portNumber);
struct ChunkPayload {
  std::span<const std::uint8_t> bytes;  // valid while the handler runs
  std::uint32_t portNumber;
};
ChunkPayload UnpackChunk(std::uintptr_t wParam, std::intptr_t lParam);

/// WM_COMMAND_DONE sent for a 68 acknowledgement: handled before the caller goes on, with the
/// reply that acknowledged (valid while the handler runs).
void SendCommandDone(CUiThread& ui, const Reply68& reply);
/// WM_COMMAND_DONE posted: handled after the current handler, with the acknowledgement's
/// command byte (0 for a text reply) and no reply to read.
void PostCommandDone(CUiThread& ui, std::uint8_t command);
struct CommandDonePayload {
  std::uint8_t command;   // the acknowledging reply's command byte, 0 for a text reply
  const Reply68* reply;   // null when posted
};
CommandDonePayload UnpackCommandDone(std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace orvane::uimsg
