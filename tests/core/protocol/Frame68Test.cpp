/*
 * Tests the free functions of the 68 frame format: building a frame with its sum, the checksum on
 * its own, the packed-decimal angle and declination codecs, angle-frame decoding by model, and the
 * status byte. Each test runs a table of hex strings through HexBytes and compares the result with
 * the expected bytes, value or std::nullopt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/TempRoot.h"
#include "core/protocol/Frame68.h"

namespace orvane {
namespace {

using test::HexBytes;
using test::ToHex;

// Copies only the first length bytes of the buffer, so bytes past the built frame take no part in
// the comparison.
std::string Bytes(const TxBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.bytes.data()), buffer.length);
}

const std::uint8_t* U8(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

TEST(Frame68, BuildsFramesWithTheSumOverLengthToData) {
  struct Case {
    std::uint8_t address, command;
    const char* data;
    const char* frame;
  } cases[] = {
      {0x00, 0x04, "", "68 04 00 04 08"},
      {0xEE, 0x04, "", "68 04 EE 04 F6"},  // the sum wraps modulo 256
      {0x01, 0x06, "10 57", "68 06 01 06 10 57 74"},
      {0x00, 0x0C, "01", "68 05 00 0C 01 12"},
  };
  for (const Case& c : cases) {
    const std::string data = HexBytes(c.data);
    TxBuffer out;
    // The sum covers length, address, command and data but not the start byte. For example,
    // 04+00+04 = 08, 04+EE+04 = 0xF6, and 06+01+06+10+57 = 116 = 0x74.
    ASSERT_TRUE(BuildFrame68(out, c.address, c.command, {U8(data), data.size()}));
    EXPECT_EQ(ToHex(Bytes(out)), c.frame) << c.frame;
  }
}

TEST(Frame68, RefusesMoreDataThanTheLengthByteCanCount) {
  std::vector<std::uint8_t> data(kMaxFrameData + 1, 0x11);
  TxBuffer out;
  // A non-zero length set before the call shows that a refused build leaves the buffer as it was.
  out.length = 3;
  EXPECT_FALSE(BuildFrame68(out, 0, 0x04, data));
  EXPECT_EQ(out.length, 3);
  data.pop_back();
  ASSERT_TRUE(BuildFrame68(out, 0, 0x04, data));
  // kMaxFrameData bytes fill a 255-byte frame. The length byte counts every byte after the start
  // byte, so it holds 254, just as a 5-byte frame holds 04.
  EXPECT_EQ(out.length, 255);
  EXPECT_EQ(out.bytes[1], 254);
}

TEST(Frame68, ChecksumIsAPlainSumModulo256) {
  const std::string bytes = HexBytes("0D 00 84 00 10 00 01 80 05 03 59 99");
  // 540 mod 256 = 28 = 0x1C.
  EXPECT_EQ(Checksum68(U8(bytes), bytes.size()), 0x1C);
  // An empty range sums to zero.
  EXPECT_EQ(Checksum68(nullptr, 0), 0);
}

TEST(Frame68, DecodesPackedDecimalAngles) {
  struct Case {
    const char* bytes;
    double degrees;
  } cases[] = {
      {"00 00 00", 0.0},     {"80 00 01", -0.01},  // any non-zero sign nibble negates
      {"03 59 99", 359.99},  {"10 12 34", -12.34}, {"01 80 05", 180.05},
      {"09 99 99", 999.99},  {"0F FF FF", 1666.65},  // nibbles above 9 weigh like digits
  };
  for (const Case& c : cases) {
    const std::string b = HexBytes(c.bytes);
    // A sign nibble comes first, then five digits weighted 100 down to 0.01. So 01 80 05 gives 100
    // + 80 + 0.05 = 180.05, and 0F FF FF gives 15 × 111.11 = 1666.65.
    EXPECT_EQ(DecodeBcdAngle(U8(b)), c.degrees) << c.bytes;
  }
}

TEST(Frame68, DecodesPackedDecimalDeclinations) {
  struct Case {
    const char* bytes;
    double degrees;
  } cases[] = {{"10 57", -5.7}, {"01 23", 12.3}, {"09 99", 99.9}, {"00 00", 0.0}, {"F0 01", -0.1}};
  for (const Case& c : cases) {
    const std::string b = HexBytes(c.bytes);
    // Declinations are a sign nibble and three digits, the last being tenths. So 10 57 gives −5.7,
    // and F0 01 gives −0.1 because its sign nibble F is non-zero.
    EXPECT_EQ(DecodeBcdDeclination(U8(b)), c.degrees) << c.bytes;
  }
}

TEST(Frame68, EncodesDeclinationsInSinglePrecisionTruncated) {
  struct Case {
    float degrees;
    std::optional<std::uint16_t> packed;
  } cases[] = {
      {-5.75f, 0x1057},  {12.3f, 0x0123},    {-0.05f, 0x1000},  // a negative zero keeps its sign
      {0.0f, 0x0000},    {99.99f, 0x0999},   {-12.3f, 0x1123},
      {100.0f, std::nullopt},  // t = 1000
      {-100.0f, std::nullopt},
      {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
      {std::numeric_limits<float>::infinity(), std::nullopt},
  };
  // The magnitude is scaled to tenths and truncated: −5.75 gives 57, packed as 0x1057, and 99.99
  // gives 999. 100.0 gives 1000, which needs four digits, so there is no value. NaN and infinity
  // give none either.
  for (const Case& c : cases) EXPECT_EQ(EncodeBcdDeclination(c.degrees), c.packed) << c.degrees;
}

TEST(Frame68, DecodesAngleFramesInTheModelsOrder) {
  const std::string frame13 = HexBytes("68 0D 00 84 00 10 00 01 80 05 03 59 99 1C");
  const std::string frame14 = HexBytes("68 0E 00 84 00 10 00 01 80 05 03 59 99 0B 28");
  struct Case {
    const std::string& frame;
    DeviceModel model;
    std::optional<AngleFrame> expected;
  } cases[] = {
      {frame13, 0, AngleFrame{{180.05, 10.0, 359.99}, std::nullopt}},
      {frame13, 1, AngleFrame{{10.0, 180.05, 359.99}, std::nullopt}},
      {frame13, 3, AngleFrame{{10.0, 180.05, 359.99}, std::nullopt}},
      {frame13, 12, AngleFrame{{180.05, 10.0, 359.99}, std::nullopt}},
      // 0x0B: alarm, work mode 1, gyro over-range
      {frame14, 5, AngleFrame{{180.05, 10.0, 359.99}, AttitudeStatus{true, 1, true}}},
      {frame14, 13, AngleFrame{{180.05, 10.0, 359.99}, AttitudeStatus{true, 1, true}}},
  };
  // Models 1 and 3 read the first angle group as roll, and the other models shown read it as
  // pitch. The 14-byte frame with its status byte is accepted for models 5 and 13.
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAngleFrame({U8(c.frame), c.frame.size()}, c.model), c.expected)
        << "model " << c.model;
  }
  // Never beyond the given bytes: a cut frame or another length byte gives nothing.
  EXPECT_EQ(DecodeAngleFrame({U8(frame13), frame13.size() - 1}, 0), std::nullopt);
  const std::string shortReply = HexBytes("68 04 00 04 08");
  // A 5-byte reply with length 04 is not an angle frame for model 0.
  EXPECT_EQ(DecodeAngleFrame({U8(shortReply), shortReply.size()}, 0), std::nullopt);
}

TEST(Frame68, DecodesTheStatusByte) {
  struct Case {
    std::uint8_t byte;
    AttitudeStatus status;
  } cases[] = {
      {0x00, {false, 0, false}}, {0x01, {true, 0, false}}, {0x02, {false, 1, false}},
      {0x04, {false, 2, false}}, {0x06, {false, 3, false}}, {0x08, {false, 0, true}},
      {0xF0, {false, 0, false}},  // bits 4–7 are not read
  };
  // Bit 0 is the alarm, bits 1–2 the work mode, and bit 3 gyro over-range.
  for (const Case& c : cases) EXPECT_EQ(DecodeAttitudeStatus(c.byte), c.status) << int{c.byte};
}

}  // namespace
}  // namespace orvane
