/*
 * Packs each message's payload into its two parameters as addresses and casts them back on the
 * handler's side. Nothing is copied, so the sender keeps the data alive until the handler has run:
 * Send waits for it, and QueueChunk relies on storage the caller owns.
 */
#include "core/protocol/UiMessages.h"

namespace orvane::uimsg {

void SendTx(CUiThread& ui, const TxBuffer& buffer, std::intptr_t tag) {
  ui.Send(UiMessage::WM_TX_SEND, reinterpret_cast<std::uintptr_t>(&buffer), tag);
}

TxPayload UnpackTx(std::uintptr_t wParam, std::intptr_t lParam) {
  return {*reinterpret_cast<const TxBuffer*>(wParam), lParam};
}

void SendChunk(CUiThread& ui, UiMessage message, std::span<const std::uint8_t> bytes,
               std::uint32_t portNumber) {
  // info lives on this stack frame; its address in lParam stays good only because Send returns
  // after the handler ran.
  const RxChunkInfo info{portNumber, static_cast<std::uint32_t>(bytes.size())};
  ui.Send(message, reinterpret_cast<std::uintptr_t>(bytes.data()),
          reinterpret_cast<std::intptr_t>(&info));
}

std::future<void> QueueChunk(CUiThread& ui, UiMessage message, std::span<const std::uint8_t> bytes,
                             std::uint32_t portNumber, RxChunkInfo& info) {
  // Written into the caller's info, not a local, because the handler may run after this returns.
  info = RxChunkInfo{portNumber, static_cast<std::uint32_t>(bytes.size())};
  return ui.SendAndWaitLater(message, reinterpret_cast<std::uintptr_t>(bytes.data()),
                             reinterpret_cast<std::intptr_t>(&info));
}

ChunkPayload UnpackChunk(std::uintptr_t wParam, std::intptr_t lParam) {
  const auto* info = reinterpret_cast<const RxChunkInfo*>(lParam);
  return {{reinterpret_cast<const std::uint8_t*>(wParam), info->byteCount}, info->portNumber};
}

}  // namespace orvane::uimsg
