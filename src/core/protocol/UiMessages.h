#pragma once
// The payloads of the main window's messages. Senders pack them and the handler unpacks them
// here and nowhere else, so a message's parameters always mean what its number says.

#include <cstdint>
#include <span>

#include "core/protocol/ProtocolTypes.h"
#include "core/runtime/UiThread.h"

namespace orvane::uimsg {

/// WM_TX_SEND: hands `buffer` to the send path and returns once it has run. `tag` tells the
/// polling thread's running period (0 for every other builder).
void SendTx(CUiThread& ui, const TxBuffer& buffer, std::intptr_t tag);
struct TxPayload {
  const TxBuffer& buffer;  // valid while the handler runs
  std::intptr_t tag;
};
TxPayload UnpackTx(std::uintptr_t wParam, std::intptr_t lParam);

/// WM_RX_68 or WM_RX_NMEA: hands a received chunk to the UI thread and returns once it has
/// been handled.
void SendChunk(CUiThread& ui, UiMessage message, std::span<const std::uint8_t> bytes,
               std::uint32_t portNumber);
/// The same without waiting: `info` is filled here, and it and the bytes must stay valid
/// until the returned future is ready.
std::future<void> QueueChunk(CUiThread& ui, UiMessage message, std::span<const std::uint8_t> bytes,
                             std::uint32_t portNumber, RxChunkInfo& info);
struct ChunkPayload {
  std::span<const std::uint8_t> bytes;  // valid while the handler runs
  std::uint32_t portNumber;
};
ChunkPayload UnpackChunk(std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace orvane::uimsg
