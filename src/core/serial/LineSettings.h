#pragma once
// The serial line a port is opened with.

namespace orvane {

struct LineSettings {
  int portNumber = 0;  // n of COM n; 0 until a port is first opened
  int baudRate = 0;    // 0 until a port is first opened
  char parity = 'N';
};

}  // namespace orvane
