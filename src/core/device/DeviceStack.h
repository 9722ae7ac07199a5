#pragma once
// One device stack: the serial engine (or a link of the caller's), the receive dispatcher,
// the polling thread, the device control and the operations on it, built and connected in
// one place, with a UI-thread seam of their own on the program's event loop. The window and
// the command-line tool each run one; several can run in one process, one per port.
//
// Start: the polling thread, paused (the port opens later, on request). Shutdown, while the
// event loop still runs: the polling thread ends (the UI queue is served meanwhile), then
// the port closes; the serial engine goes last, with the stack.

#include <cstdint>
#include <memory>
#include <span>

#include "core/device/DeviceControl.h"
#include "core/device/DeviceEvents.h"
#include "core/device/DeviceState.h"
#include "core/device/PageOperations.h"
#include "core/device/PollingThread.h"
#include "core/device/ReceiveDispatcher.h"
#include "core/device/SettingOperations.h"
#include "core/protocol/ExchangeState.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"
#include "core/serial/SerialLink.h"
#include "core/serial/SerialPort.h"
#include "core/serial/SerialPortLink.h"

namespace orvane {

class CDeviceStack {
 public:
  /// Over a serial engine of its own. The state, the loop and `events` must outlive the
  /// stack. UI thread (the loop's) only, like everything below.
  CDeviceStack(ExchangeState& exchange, DeviceState& device, CEventLoop& loop, CDeviceEvents& events);
  /// Over `link` (a fake in tests), which must outlive the stack; no serial engine.
  CDeviceStack(ExchangeState& exchange, DeviceState& device, CEventLoop& loop, CDeviceEvents& events,
               CSerialLink& link);
  /// Shuts down.
  ~CDeviceStack();
  CDeviceStack(const CDeviceStack&) = delete;
  CDeviceStack& operator=(const CDeviceStack&) = delete;

  /// Creates the polling thread, paused. Tests that step it themselves do not call it.
  void Start() { poller_.Start(); }
  /// Ends the polling thread, handling UI messages while it finishes. Safe twice.
  void StopPollingThread() { poller_.Stop(); }
  /// Ends polling and closes the connection. Safe twice.
  void Shutdown() { control_.Shutdown(); }

  CDeviceControl& Control() { return control_; }
  CSettingOperations& Settings() { return settings_; }
  CPageOperations& Pages() { return pages_; }
  CReceiveDispatcher& Receive() { return receive_; }
  CPollingThread& Poller() { return poller_; }
  /// The stack's messages: a test hands chunks and write reports in here.
  CUiThread& Ui() { return ui_; }
  /// The serial engine (its port list, its message boxes); null over a caller's link.
  CSerialPort* Port() { return port_.get(); }
  const CSerialPort* Port() const { return port_.get(); }

 private:
  CDeviceStack(ExchangeState& exchange, DeviceState& device, CEventLoop& loop, CDeviceEvents& events,
               CSerialLink* link);
  std::intptr_t HandleMessage(UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam);
  /// A chunk from the engine: decoded in the protocol selected as it is handled.
  void OnChunk(std::span<const std::uint8_t> bytes, int portNumber);

  ExchangeState& exchange_;
  CUiThread ui_;  // first in, last out: whatever is still queued for it finds no handler
  std::unique_ptr<CSerialPort> port_;
  std::unique_ptr<CSerialPortLink> portLink_;
  CSerialLink& link_;
  CReceiveDispatcher receive_;
  CPollingThread poller_;
  CDeviceControl control_;
  CSettingOperations settings_;
  CPageOperations pages_;
};

}  // namespace orvane
