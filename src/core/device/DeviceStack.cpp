/*
 * Builds one device stack and routes its UI-thread messages. Both public constructors go through
 * the private one. Without a link it makes its own serial engine and wraps it as the link; with
 * one, it makes no engine. Chunks from the engine are sent to the UI thread as WM_RX_68 or
 * WM_RX_NMEA, decoded there, and every other message goes to the device control.
 */
#include "core/device/DeviceStack.h"

#include "core/device/UiMessages.h"

namespace orvane {

CDeviceStack::CDeviceStack(ExchangeState& exchange, DeviceState& device, CEventLoop& loop,
                           CDeviceEvents& events)
    : CDeviceStack(exchange, device, loop, events, nullptr) {}

CDeviceStack::CDeviceStack(ExchangeState& exchange, DeviceState& device, CEventLoop& loop,
                           CDeviceEvents& events, CSerialLink& link)
    : CDeviceStack(exchange, device, loop, events, &link) {}

CDeviceStack::CDeviceStack(ExchangeState& exchange, DeviceState& device, CEventLoop& loop,
                           CDeviceEvents& events, CSerialLink* link)
    : exchange_(exchange),
      ui_(loop),
      port_(link ? nullptr
                 : std::make_unique<CSerialPort>(ui_, [this](std::span<const std::uint8_t> bytes,
                                                             int portNumber) { OnChunk(bytes, portNumber); })),
      portLink_(port_ ? std::make_unique<CSerialPortLink>(*port_) : nullptr),
      link_(link ? *link : *portLink_),
      receive_(exchange, ui_, events),
      poller_(exchange, device, ui_, loop.Clock()),
      control_(exchange, device, ui_, link_, receive_, poller_, events),
      settings_(control_),
      pages_(control_) {
  // Installed last, once every member the handler reaches exists.
  ui_.SetHandler([this](UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam) {
    return HandleMessage(msg, wParam, lParam);
  });
}

CDeviceStack::~CDeviceStack() {
  // Shutdown runs while the handler is still set, so messages served during the poller's stop
  // still arrive.
  Shutdown();
  ui_.SetHandler(nullptr);
}

void CDeviceStack::OnChunk(std::span<const std::uint8_t> bytes, int portNumber) {
  // The protocol is read per chunk, so a switch applies from the next chunk on.
  const UiMessage message =
      exchange_.protocolKind.load() == ProtocolKind::Text ? WM_RX_NMEA : WM_RX_68;
  uimsg::SendChunk(ui_, message, bytes, static_cast<std::uint32_t>(portNumber));
}

std::intptr_t CDeviceStack::HandleMessage(UiMessage msg, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
  if (msg != WM_RX_68 && msg != WM_RX_NMEA) return control_.HandleMessage(msg, wParam, lParam);
  const std::span<const std::uint8_t> chunk = uimsg::UnpackChunk(wParam, lParam).bytes;
  if (msg == WM_RX_68) receive_.On68(chunk);
  else receive_.OnText(chunk);
  // A decoded reply may have freed the send path for queued messages.
  control_.AfterChunk();
  return 1;
}

}  // namespace orvane
