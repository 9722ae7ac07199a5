#pragma once
// The state shared by the windows of one running program. The program (or a test) creates
// one and hands it by reference to what it builds. Fields are used on the UI thread unless
// they are atomic; the comment says which other thread reads them.

#include <atomic>
#include <cstdint>
#include <string>

#include "core/protocol/ProtocolTypes.h"
#include "core/view/ChartHistory.h"
#include "core/view/Model3D.h"

namespace orvane {

/// The roll, pitch, yaw and declination texts the pages, the chart legend and the recorder show.
struct DisplayTexts {
  std::string roll = "0.000", pitch = "0.000", yaw = "0.000";
  std::string declination = "0.0";
};

/// The serial line chosen by the user.
struct LineSettings {
  int portNumber = 0;  // n of COM n; 0 until a port is first opened
  int baudRate = 0;    // 0 until a port is first opened
  char parity = 'N';
};

struct AppState {
  // Model and protocol. Read by the polling thread and the serial reader.
  std::atomic<DeviceModel> deviceModel{0};
  std::string modelName = "TRX110";
  std::atomic<ProtocolKind> protocolKind{ProtocolKind::Frame68};

  // Device control. deviceAddress and pending are read by the polling thread.
  int outputMode = 0;  // 0 answer output (the tool polls), 1 auto output
  std::atomic<std::uint8_t> deviceAddress{0};
  std::atomic<PendingCommand> pending{};
  std::uint16_t pendingValue = 0;  // staged by handlers, published with the next pending kind
  std::atomic<bool> pollingActive{false};
  std::atomic<int> pollPeriodMs{0};

  // Exchange.
  TxBuffer txBuffer;  // the last message transmitted
  int rxState = 0;    // 0 idle, 1 awaiting reply, 2–4 inside a message, 5 reply timed out
  RxFrame rxFrame;
  AttitudeReading attitudeReading;
  AttitudeStatus attitudeStatus;
  DisplayTexts displayTexts;
  std::string trafficLog;

  // Connection.
  LineSettings lineSettings;
  bool portOpen = false;

  // Shell.
  int languageIndex = 0;  // 0 Chinese, 1 English
  int backgroundBitmap = 167;
  int pageMode = 0;   // 0 chart page, 1 the model's page
  int hoverHalf = 0;  // 0 left, 1 right half of the page selector

  // Visualisation.
  ChartHistory chartHistory;
  ChartVisibility chartVisibility;
  Model3D model3D;

  // Recording. recordState is changed only by the recorder (under its buffer lock) and read
  // by the receive paths. RecordFilePath lives in the recorder (CRecorder::RecordFilePath):
  // its writer thread renames it on roll-over.
  std::string dataFolder;
  std::atomic<std::uint8_t> recordState{0};  // 0 off, 1 rows to buffer A, 2 rows to buffer B
};

}  // namespace orvane
