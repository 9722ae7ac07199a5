#pragma once
// The state of the exchange with the module: which module and protocol, the command that
// waits for an acknowledgement, the last message sent and where its reply stands, the latest
// reading and the traffic log. A plain record: the device layer fills it, the views, the
// recorder and the pages read it. Fields are used on the UI thread unless they are atomic;
// the comment says which other thread reads them.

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

/// Where the send path stands with the reply to what it sent last. A message being received
/// (the receive decoders know) keeps it waiting too; the end of any message makes it Idle.
enum class RxState : std::uint8_t {
  Idle,
  AwaitingReply,  // set by the send path after each transmission
  TimedOut,       // set by the reply timeout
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
  RxState rxState = RxState::Idle;
  AttitudeReading attitudeReading;
  AttitudeStatus attitudeStatus;
  DisplayTexts displayTexts;
  std::string trafficLog;
};

}  // namespace orvane
