/*
 * Packs the data of the send path, the receive path and the command completion into a UI message's
 * two integer words, and unpacks them on the other side.
 */
#include "core/device/UiMessages.h"

namespace orvane::uimsg {

void SendTx(CUiThread& ui, const TxBuffer& buffer, std::intptr_t tag) {
  ui.Send(WM_TX_SEND, reinterpret_cast<std::uintptr_t>(&buffer), tag);
}

TxPayload UnpackTx(std::uintptr_t wParam, std::intptr_t lParam) {
  return {*reinterpret_cast<const TxBuffer*>(wParam), lParam};
}

void SendChunk(CUiThread& ui, UiMessage message, std::span<const std::uint8_t> bytes,
               std::uint32_t portNumber) {
  const RxChunkInfo info{portNumber, static_cast<std::uint32_t>(bytes.size())};
  // Both words point at the caller's bytes and at this call's local info, so the handler must read
  // them before Send returns.
  ui.Send(message, reinterpret_cast<std::uintptr_t>(bytes.data()),
          reinterpret_cast<std::intptr_t>(&info));
}

ChunkPayload UnpackChunk(std::uintptr_t wParam, std::intptr_t lParam) {
  const auto* info = reinterpret_cast<const RxChunkInfo*>(lParam);
  return {{reinterpret_cast<const std::uint8_t*>(wParam), info->byteCount}, info->portNumber};
}

void SendCommandDone(CUiThread& ui, const Reply68& reply) {
  ui.Send(WM_COMMAND_DONE, reply.command, reinterpret_cast<std::intptr_t>(&reply));
}

// A posted completion carries only the command byte, with no reply.
void PostCommandDone(CUiThread& ui, std::uint8_t command) { ui.Post(WM_COMMAND_DONE, command); }

CommandDonePayload UnpackCommandDone(std::uintptr_t wParam, std::intptr_t lParam) {
  return {static_cast<std::uint8_t>(wParam), reinterpret_cast<const Reply68*>(lParam)};
}

}  // namespace orvane::uimsg
