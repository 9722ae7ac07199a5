#pragma once
// The binary 68 frame: 68, length, address, command, data…, sum. The length counts every
// byte after the start byte (length, address, command, data, sum), so a frame is
// length + 1 bytes long. Pure functions: bytes in, values out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/protocol/ProtocolTypes.h"

namespace orvane {

inline constexpr std::uint8_t kFrameStart = 0x68;

// Reply classes, told apart by the length byte alone.
inline constexpr std::uint8_t kLengthAck = 4;
inline constexpr std::uint8_t kLengthStatus = 5;
inline constexpr std::uint8_t kLengthDeclination = 6;
inline constexpr std::uint8_t kLengthAckWithData = 8;  // stop-calibration reply: status, X, Y, Z
inline constexpr std::uint8_t kLengthAngle = 13;
inline constexpr std::uint8_t kLengthAngleWithStatus = 14;

/// The most data bytes a frame can carry: the length (data + 4) and the transmit
/// length (data + 5) are single bytes.
inline constexpr std::size_t kMaxFrameData = 250;

/// Sum of the bytes modulo 256: no carry, no complement. Over a frame it covers the
/// length byte up to the last data byte, never the start byte or the sum itself.
std::uint8_t Checksum68(const std::uint8_t* bytes, std::size_t count);

/// Writes the complete frame 68, n + 4, address, command, data, sum into `out`.
/// False (and `out` untouched) when more than kMaxFrameData data bytes are given.
bool BuildFrame68(TxBuffer& out, std::uint8_t address, std::uint8_t command,
                  std::span<const std::uint8_t> data = {});

// 10 12 34 → -12.34; 01 80 05 → +180.05
/// Three packed-decimal bytes: sign nibble (0 positive, anything else negative), then
/// hundreds, tens, units, tenths, hundredths. Nibbles above 9 are weighted like digits.
double DecodeBcdAngle(const std::uint8_t bytes[3]);

// 10 57 → -5.7
/// Two packed-decimal bytes: sign nibble, tens, units, tenths.
double DecodeBcdDeclination(const std::uint8_t bytes[2]);

/// The packed declination as one 16-bit value, byte 0 in the high half (sent high byte
/// first). The magnitude times ten is taken in single precision and truncated, so -0.05
/// gives 10 00 (the sign survives a zero). Empty when it does not fit (|d| × 10 ≥ 1000,
/// or not a number).
std::optional<std::uint16_t> EncodeBcdDeclination(float degrees);

/// The status byte of 14-length angle frames: bit 0 alarm, bits 1–2 work mode, bit 3 gyro
/// over-range.
AttitudeStatus DecodeAttitudeStatus(std::uint8_t status);

struct AngleFrame {
  AttitudeReading reading;
  std::optional<AttitudeStatus> status;  // present for length-14 frames
  bool operator==(const AngleFrame&) const = default;
};

// 68 0D 00 84 00 10 00 01 80 05 03 59 99 1C — model 0: pitch 10.00, roll 180.05, yaw 359.99
/// The angles of a complete angle frame (start byte to sum) in the model's order: roll
/// first for the models that say so, pitch first otherwise; yaw last. Neither the sum nor
/// the address is checked here. Empty when `frame` is shorter than its length byte says or
/// the length byte is not that of an angle frame.
std::optional<AngleFrame> DecodeAngleFrame(std::span<const std::uint8_t> frame, DeviceModel model);

}  // namespace orvane
