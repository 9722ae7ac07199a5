#pragma once
// The texts of the serial engine's error boxes. One language only, as in the original tool.

#include <string>
#include <string_view>

namespace orvane {

/// The three device operations of the engine's error table.
enum class SerialOperation { EventWait, Read, Write };

/// Caption of every ReportApiFailure box.
inline constexpr std::string_view kApplicationErrorCaption = "Application Error";
/// The box of a failed wait on the reader's wait set.
inline constexpr std::string_view kReceiveErrorText = "Receive Error!";
inline constexpr std::string_view kReceiveErrorCaption = "COM Receive Error";
/// Longest failure text, in bytes.
inline constexpr std::size_t kApiFailureMaxLength = 199;

/// "WARNING:  <operation> Failed with the following error: \n<system text>\nPort: <port>\n",
/// cut to at most 199 bytes (never inside a UTF-8 character). `port` is the port's number,
/// or the device path of a port given by its path.
std::string FormatApiFailure(std::string_view operation, std::string_view systemText,
                             std::string_view port);

/// The operation's name in the boxes: "WaitCommEvent()", "ReadFile()", "WriteFile()".
std::string_view OperationName(SerialOperation operation);

/// "COM3 ERROR_ACCESS_DENIED，ReadFile() Error Code:13" (the comma is U+FF0C); `portName` is
/// "COM3", or the device path of a port given by its path.
std::string AccessDeniedText(SerialOperation operation, const std::string& portName,
                             int errorCode);
/// "COM ReadFile Error".
std::string OperationCaption(SerialOperation operation);

/// A device call that made the engine drop its device.
struct LinkLoss {
  SerialOperation operation = SerialOperation::Read;
  int error = 0;  // errno
};

/// What a lost link means, in words a user can act on: "the adapter was unplugged or
/// stopped answering (input/output error)". No Windows call names, no numbers.
std::string LinkLossWords(const LinkLoss& loss);

}  // namespace orvane
