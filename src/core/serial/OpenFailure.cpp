/*
 * Builds OpenFailure values for three cases: an error from opening the device, line settings the
 * device refused, and a port number with no device. Each sets the reason and a text naming the
 * port. The first two also set the system error code and the device path.
 */
#include "core/serial/OpenFailure.h"

namespace orvane {

OpenFailure DescribeOpenFailure(const std::string& portName, const std::string& path,
                                const serialdev::OpenOutcome& outcome, const std::string& group) {
  using serialdev::OpenError;
  OpenFailure failure;
  failure.error = outcome.error;
  failure.device = path;
  const std::string& port = portName;
  switch (outcome.reason) {
    case OpenError::NotFound:
      failure.reason = OpenFailure::Reason::NotFound;
      failure.text = port + ": the device does not exist. Check that it is plugged in.";
      break;
    case OpenError::Busy:
      failure.reason = OpenFailure::Reason::Busy;
      failure.text = port +
                     ": the port is in use by another program. Close that program "
                     "or choose another port.";
      break;
    case OpenError::AccessDenied:
      failure.reason = OpenFailure::Reason::PermissionDenied;
      failure.text = port + ": permission denied. ";
      // Without a known group, the remedy falls back to asking the administrator.
      if (group.empty()) {
        failure.text += "Ask the administrator for read and write access to the device.";
      } else {
        failure.text += "Add your user to the group \"" + group +
                        "\" that owns the device (sudo usermod -aG " + group +
                        " $USER), then log out and in again.";
      }
      break;
    case OpenError::Other:
    // A None outcome that reaches here is reported as Other, with the system error text.
    case OpenError::None:
      failure.reason = OpenFailure::Reason::Other;
      failure.text =
          port + ": the port could not be opened: " + serialdev::ErrorText(outcome.error) + ".";
      break;
  }
  return failure;
}

OpenFailure LineRefusedFailure(const std::string& portName, const std::string& path,
                               const std::string& step,
                               int baudRate, char parity, int error) {
  OpenFailure failure;
  failure.reason = OpenFailure::Reason::LineRefused;
  failure.error = error;
  failure.device = path;
  // E.g. port COM3 at 19200 baud with parity 'E' and step SetCommState() reads "COM3 does not
  // accept 19200 baud with parity E: … (SetCommState() failed)…".
  failure.text = portName + " does not accept " +
                 std::to_string(baudRate) + " baud with parity " + std::string(1, parity) +
                 ": " + serialdev::ErrorText(error) + " (" + step +
                 " failed). The port was closed again; choose other line settings.";
  return failure;
}

OpenFailure NoPortFailure(int portNumber) {
  OpenFailure failure;
  failure.reason = OpenFailure::Reason::NoPort;
  // NoPortFailure(0) gives "COM0 is not a serial port number."; error stays 0 and device stays
  // empty.
  failure.text = "COM" + std::to_string(portNumber) + " is not a serial port number.";
  return failure;
}

}  // namespace orvane
