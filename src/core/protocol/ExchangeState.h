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

/// Where the receive paths and the send path stand. For the receive paths Idle, AwaitingReply
/// and TimedOut all mean "waiting for the start of a message"; the difference matters only to
/// the send path.
enum class RxState : std::uint8_t {
  Idle,
  AwaitingReply,  // set by the send path after each transmission
  LengthByte,     // 68 path: after the start byte
  Body,           // 68 angle frame, or "$" data sentence
  Reply,          // 68 short reply, or "#" reply sentence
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
  RxFrame rxFrame;
  AttitudeReading attitudeReading;
  AttitudeStatus attitudeStatus;
  DisplayTexts displayTexts;
  std::string trafficLog;
};

}  // namespace orvane
