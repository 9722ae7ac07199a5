/*
 * Pure functions that build and read the bytes of the 68 frame. They cover the modulo-256 sum,
 * frame assembly into a TxBuffer, and the packed-decimal angle and declination codecs. Also here
 * are the status-bit split and the angle-frame decoder, which applies the model table's field
 * order.
 */
#include "core/protocol/Frame68.h"

#include <algorithm>
#include <cmath>

#include "core/protocol/ModelTable.h"

namespace orvane {

std::uint8_t Checksum68(const std::uint8_t* bytes, std::size_t count) {
  // The sum is kept in an unsigned int and truncated once at the end, e.g. 04 00 0A sums to 0E.
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(sum);
}

bool BuildFrame68(TxBuffer& out, std::uint8_t address, std::uint8_t command,
                  std::span<const std::uint8_t> data) {
  const std::size_t n = data.size();
  if (n > kMaxFrameData) return false;
  out.bytes[0] = kFrameStart;
  // n + 4: 04 with no data, 06 with the two declination bytes.
  out.bytes[1] = static_cast<std::uint8_t>(n + 4);
  out.bytes[2] = address;
  out.bytes[3] = command;
  std::copy(data.begin(), data.end(), out.bytes.begin() + 4);
  // The sum covers the length byte (index 1) through the last data byte: n + 3 bytes. It lands
  // right after the data.
  out.bytes[n + 4] = Checksum68(&out.bytes[1], n + 3);
  // n + 5 is at most 255, since n ≤ kMaxFrameData.
  out.length = static_cast<std::uint8_t>(n + 5);
  return true;
}

double DecodeBcdAngle(const std::uint8_t bytes[3]) {
  // Hundredths as an integer, then one division: the nearest double to the decimal value.
  const int hundredths = (bytes[0] & 0x0F) * 10000 + (bytes[1] >> 4) * 1000 +
                         (bytes[1] & 0x0F) * 100 + (bytes[2] >> 4) * 10 + (bytes[2] & 0x0F);
  const double value = hundredths / 100.0;
  // A sign nibble with zero magnitude gives -0.0.
  return (bytes[0] >> 4) != 0 ? -value : value;
}

double DecodeBcdDeclination(const std::uint8_t bytes[2]) {
  const int tenths = (bytes[0] & 0x0F) * 100 + (bytes[1] >> 4) * 10 + (bytes[1] & 0x0F);
  const double value = tenths / 10.0;
  return (bytes[0] >> 4) != 0 ? -value : value;
}

std::optional<std::uint16_t> EncodeBcdDeclination(float degrees) {
  const float scaled = std::fabs(degrees) * 10.0f;
  if (!(scaled < 1000.0f)) return std::nullopt;  // also rejects NaN and infinity
  // Truncates, e.g. 5.79 → 57.9 → 57.
  const auto t = static_cast<unsigned>(scaled);
  const unsigned sign = degrees < 0.0f ? 1 : 0;
  // For -5.7: t = 57, high = 0x10 | 0 = 0x10, low = 0x57, result 0x1057.
  const unsigned high = (sign << 4) | (t / 100);
  const unsigned low = ((t / 10) % 10) << 4 | (t % 10);
  return static_cast<std::uint16_t>(high << 8 | low);
}

AttitudeStatus DecodeAttitudeStatus(std::uint8_t status) {
  // E.g. 0x0B gives alarm true, work mode (0x0B >> 1) & 3 = 1, and over-range true.
  return AttitudeStatus{(status & 0x01) != 0, (status >> 1) & 0x03, (status & 0x08) != 0};
}

std::optional<AngleFrame> DecodeAngleFrame(std::span<const std::uint8_t> frame,
                                           DeviceModel model) {
  if (frame.size() < 2) return std::nullopt;
  const std::uint8_t length = frame[1];
  if (length != kLengthAngle && length != kLengthAngleWithStatus) return std::nullopt;
  // A frame is length + 1 bytes. For 13 that covers the angles at indices 4–12; for 14 it also
  // covers the status byte at 13.
  if (frame.size() < std::size_t{length} + 1) return std::nullopt;

  const double first = DecodeBcdAngle(&frame[4]);
  const double second = DecodeBcdAngle(&frame[7]);
  AngleFrame out;
  out.reading.yaw = DecodeBcdAngle(&frame[10]);
  // Only the first two angle fields swap by model; yaw is always at index 10.
  if (ModelInfoOf(model).rollFirst) {
    out.reading.roll = first;
    out.reading.pitch = second;
  } else {
    out.reading.pitch = first;
    out.reading.roll = second;
  }
  if (length == kLengthAngleWithStatus) out.status = DecodeAttitudeStatus(frame[13]);
  return out;
}

}  // namespace orvane
