/*
 * Builds the texts of the serial engine's error boxes: a generic call-failure message capped in
 * bytes, an access-denied line and a box caption that both take their call name from
 * OperationName, and a plain description of a lost link. LinkLossWords sorts errors with the
 * engine's own error classes, so its wording follows the same table that decides whether the
 * device is dropped.
 */
#include "core/serial/SerialErrors.h"

#include <cctype>

#include "core/serial/SerialDevice.h"

namespace orvane {

namespace {

// Drops a cut-off UTF-8 sequence at the end, so the text stays displayable.
void TrimToCharacter(std::string& text) {
  // Steps back over trailing continuation bytes (10xxxxxx) to reach the lead byte of the last
  // sequence; a text made only of continuation bytes is left unchanged.
  std::size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  // An ASCII lead byte means the text already ends on a whole character.
  if (lead < 0x80) return;
  // The lead byte gives the sequence length. For example, a text ending in 0xE2 0x82 has 2 bytes
  // from the lead but needs 3, so both bytes are dropped.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (text.size() - (start - 1) < length) text.resize(start - 1);
}

}  // namespace

std::string FormatApiFailure(std::string_view operation, std::string_view systemText,
                             std::string_view port) {
  std::string text = "WARNING:  ";
  text += operation;
  text += " Failed with the following error: \n";
  text += systemText;
  text += "\nPort: ";
  text += port;
  text += "\n";
  // The text is cut to the limit first and then trimmed, so the result can be up to three bytes
  // shorter than 199 when the cut lands inside a character.
  if (text.size() > kApiFailureMaxLength) {
    text.resize(kApiFailureMaxLength);
    TrimToCharacter(text);
  }
  return text;
}

std::string_view OperationName(SerialOperation operation) {
  switch (operation) {
    case SerialOperation::EventWait:
      return "WaitCommEvent()";
    case SerialOperation::Read:
      return "ReadFile()";
    case SerialOperation::Write:
      return "WriteFile()";
  }
  return "";
}

std::string AccessDeniedText(SerialOperation operation, const std::string& portName,
                             int errorCode) {
  return portName + " ERROR_ACCESS_DENIED\xEF\xBC\x8C" +
         std::string(OperationName(operation)) + " Error Code:" + std::to_string(errorCode);
}

std::string OperationCaption(SerialOperation operation) {
  std::string_view name = OperationName(operation);
  // Drops the trailing "()": "ReadFile()" gives the caption "COM ReadFile Error".
  name.remove_suffix(2);  // no "()" in the caption
  return "COM " + std::string(name) + " Error";
}

std::string LinkLossWords(const LinkLoss& loss) {
  std::string words;
  // Retry, WouldBlock, InvalidParameter and Other errors fall to the default case. That case words
  // the loss by direction: only Write says writing, and both EventWait and Read say reading.
  switch (serialdev::ClassifyError(loss.error)) {
    case serialdev::ErrorClass::AccessDenied:
      words = "access to the device was taken away";
      break;
    case serialdev::ErrorClass::BadHandle:
      words = "the device was closed under the tool";
      break;
    case serialdev::ErrorClass::DeviceGone:
      words = "the adapter was unplugged or stopped answering";
      break;
    default:
      words = loss.operation == SerialOperation::Write ? "writing to the device failed"
                                                      : "reading from the device failed";
      break;
  }
  std::string reason = serialdev::ErrorText(loss.error);
  // Lowercases only the first byte so the system text reads as part of the sentence: "Input/output
  // error" becomes "input/output error".
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return words + " (" + reason + ")";
}

}  // namespace orvane
