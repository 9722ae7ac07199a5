#pragma once
// Why the last Open of the serial engine failed, in words a user can act on.

#include <string>

#include "core/serial/SerialDevice.h"

namespace orvane {

struct OpenFailure {
  enum class Reason {
    None,              // the last Open succeeded (or none was made)
    NoPort,            // the number stands for no device (e.g. COM0)
    NotFound,          // the device does not exist: unplugged, or a link whose device is gone
    Busy,              // another program holds the device
    PermissionDenied,  // the user may not open the device
    LineRefused,       // the device does not take the line settings (speed, parity)
    Other,
  };
  Reason reason = Reason::None;
  int error = 0;       // the system error code, 0 when none
  std::string device;  // the device node, links followed
  std::string text;    // one sentence or two, naming the port, the cause and the remedy
};

/// Describes a failed open of the port that messages call `portName` ("COM3 (/dev/ttyS2)",
/// or the device path given for the run) at `path`. `group` is the group that owns the
/// device (for the remedy of a permission failure); empty when unknown.
OpenFailure DescribeOpenFailure(const std::string& portName, const std::string& path,
                                const serialdev::OpenOutcome& outcome, const std::string& group);

/// The device at `path` refused the line settings: `step` is the call that failed
/// ("SetCommState()"), `error` the system error code. The port is closed again.
OpenFailure LineRefusedFailure(const std::string& portName, const std::string& path,
                               const std::string& step,
                               int baudRate, char parity, int error);

/// The failure of a port number that maps to no device.
OpenFailure NoPortFailure(int portNumber);

}  // namespace orvane
