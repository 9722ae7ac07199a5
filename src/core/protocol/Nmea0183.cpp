/*
 * Each builder assembles one message in a local TxBuffer, and HandOver passes it with the tag to
 * the sink. Query and set kinds are resolved through the command table; text kinds go through the
 * text codec.
 */
#include "core/protocol/Nmea0183.h"

#include "core/protocol/CommandTable.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/TextCodec.h"

namespace orvane {

bool CNMEA0183::HandOver(const TxBuffer& buffer) {
  // True as soon as the sink returns; the sink gives no result to check.
  sink_(buffer, tag_);
  return true;
}

bool CNMEA0183::SendCommand68(std::uint8_t command) { return SendCommand68Data(command, {}); }

bool CNMEA0183::SendCommand68Data(std::uint8_t command, std::span<const std::uint8_t> data) {
  TxBuffer buffer;
  // The address is read at each build, so a change applies to the next message. Oversized data
  // builds nothing and returns false.
  if (!BuildFrame68(buffer, state_.deviceAddress.load(), command, data)) return false;
  return HandOver(buffer);
}

bool CNMEA0183::SendQueryCommand(CommandKind kind) {
  const auto frame = QueryFrame(kind, state_.deviceModel.load());
  // A kind with no frame for this model, e.g. StopCal on a non-sampling model, returns false
  // without sending.
  return frame && SendCommand68Data(frame->command, frame->Data());
}

bool CNMEA0183::SendSetCommand(CommandKind kind, std::uint16_t value) {
  const auto frame = SetFrame(kind, value);
  return frame && SendCommand68Data(frame->command, frame->Data());
}

bool CNMEA0183::SendTextCommand(std::string_view textTemplate, std::uint16_t value) {
  TxBuffer buffer;
  if (!BuildTextCommand(buffer, textTemplate, value)) return false;
  return HandOver(buffer);
}

bool CNMEA0183::SendTextQueryCommand(CommandKind kind) {
  const auto command = TextQueryCommand(kind);
  return command && SendTextCommand(command->textTemplate, command->value);
}

}  // namespace orvane
