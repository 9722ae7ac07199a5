#pragma once
// The state of the exchange with the module: which module and protocol, the command that
// waits for an acknowledgement, the message being sent and received, the latest reading and
// the traffic log. Fields are used on the UI thread unless they are atomic; the comment says
// which other thread reads them.

#include <atomic>
#include <cstdint>
#include <string>

#include "core/protocol/ProtocolTypes.h"

namespace orvane {

/// The roll, pitch, yaw and declination texts the pages, the chart legend and the recorder show.
struct DisplayTexts {
  std::string roll = "0.000", pitch = "0.000", yaw = "0.000";
  std::string declination = "0.0";
};

struct ExchangeState {
  // Model and protocol. Read by the polling thread and the serial reader.
  std::atomic<DeviceModel> deviceModel{0};
  std::string modelName = "TRX110";
  std::atomic<ProtocolKind> protocolKind{ProtocolKind::Frame68};

  // The module's address and the command awaiting its acknowledgement. Read by the polling
  // thread.
  std::atomic<std::uint8_t> deviceAddress{0};
  std::atomic<PendingCommand> pending{};

  TxBuffer txBuffer;  // the last message transmitted
  int rxState = 0;    // 0 idle, 1 awaiting reply, 2–4 inside a message, 5 reply timed out
  RxFrame rxFrame;
  AttitudeReading attitudeReading;
  AttitudeStatus attitudeStatus;
  DisplayTexts displayTexts;
  std::string trafficLog;
};

}  // namespace orvane
