/*
 * Drives the 68-frame decoder through the test harness and checks three things: the records it
 * returns, the traffic log it writes, and whether it is left in the middle of a frame. The helpers
 * below build expected Decoded68 values that set one kind and at most one field. Input arrives as
 * whole frames, one byte at a time, or several frames in one chunk. So the decoder must carry a
 * part frame across calls and return each finished frame before it reads on. The harness context
 * supplies the model and our address, which decide angle order, frame length and which frames are
 * foreign.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/protocol/ProtocolHarness.h"
#include "support/TempRoot.h"

namespace orvane {
namespace {

using test::Bytes;
using test::HexBytes;
using test::ProtocolHarness;
using Kind = Decoded68::Kind;

// The sum byte 1C is the low byte of the plain sum from the length byte to the last angle byte:
// 0D+00+84+00+10+00+01+80+05+03+59+99 = 540, and 540 − 512 = 28 = 0x1C.
constexpr const char* kAngleFrame = "68 0D 00 84 00 10 00 01 80 05 03 59 99 1C";
// Each received byte is logged as two lower-case hex digits and a space, and a frame that finishes
// closes its line with CR LF.
constexpr const char* kAngleFrameLog = "Rx: 68 0d 00 84 00 10 00 01 80 05 03 59 99 1c \r\n";
constexpr AttitudeReading kModel0Reading{180.05, 10.0, 359.99};  // roll, pitch, yaw

// Sets only the kind, so an expected value carries defaults in every field its case does not set.
Decoded68 Of(Kind kind) {
  Decoded68 d;
  d.kind = kind;
  return d;
}

Decoded68 Abandoned(std::uint8_t length) {
  Decoded68 d = Of(Kind::Abandoned);
  d.length = length;
  return d;
}

Decoded68 Reading(AttitudeReading reading, std::optional<AttitudeStatus> status = {}) {
  Decoded68 d = Of(Kind::Reading);
  d.angles = {reading, status};
  return d;
}

Decoded68 Foreign(std::uint8_t address) {
  Decoded68 d = Of(Kind::Foreign);
  d.address = address;
  return d;
}

Decoded68 Reply(Reply68 reply) {
  Decoded68 d = Of(Kind::Reply);
  d.reply = reply;
  return d;
}

// Each byte is its own chunk, so the decoder has to keep the bytes taken so far between calls to
// Next.
void OneByteAtATime(ProtocolHarness& h, const std::string& bytes) {
  for (char b : bytes) h.Rx68(std::string_view(&b, 1));
}

// The three angle groups after command 84 decode to 10.00, 180.05 and 359.99. Models 1 and 3 take
// the first group as roll, and models 0 and 7 take it as pitch.
TEST(Rx68, AngleFrameInOneByteChunksInTheModelsOrder) {
  struct Case {
    DeviceModel model;
    AttitudeReading expected;
  } cases[] = {
      {0, {180.05, 10.0, 359.99}},
      {1, {10.0, 180.05, 359.99}},
      {3, {10.0, 180.05, 359.99}},
      {7, {180.05, 10.0, 359.99}},
  };
  for (const Case& c : cases) {
    ProtocolHarness h;
    h.context.model = c.model;
    OneByteAtATime(h, HexBytes(kAngleFrame));
    EXPECT_EQ(h.frames, std::vector<Decoded68>{Reading(c.expected)}) << "model " << c.model;
    EXPECT_EQ(h.log, kAngleFrameLog);
    // After the sum byte the decoder is back between frames, even though it was fed fourteen
    // separate chunks.
    EXPECT_FALSE(h.frame68.InFrame());
  }
}

TEST(Rx68, StatusByteOnlyForItsModels) {
  const std::string frame14 = HexBytes("68 0E 00 84 00 10 00 01 80 05 03 59 99 0B 28");
  for (DeviceModel model : {5, 6, 13}) {
    ProtocolHarness h;
    h.context.model = model;
    h.Rx68(frame14);
    // Status byte 0x0B sets alarm (bit 0), work mode 1 (bits 1–2) and gyro over-range (bit 3). The
    // sum 0x28 is 540 + 1 + 11 = 552, whose low byte is 40.
    EXPECT_EQ(h.frames, std::vector<Decoded68>{Reading(kModel0Reading, AttitudeStatus{true, 1, true})})
        << "model " << model;
  }
  // The other group's length byte abandons the frame at once, without ending the line.
  struct Case {
    DeviceModel model;
    std::string frame;
    const char* log;
    std::uint8_t length;
  } abandoned[] = {
      {0, frame14, "Rx: 68 0e ", 14},
      {5, HexBytes(kAngleFrame), "Rx: 68 0d ", 13},
      {13, HexBytes(kAngleFrame), "Rx: 68 0d ", 13},
  };
  // A length byte that belongs to the other group gives Abandoned carrying that length byte: 0E
  // for model 0, 0D for models 5 and 13. The log stops right after it, with no CR LF.
  for (const Case& c : abandoned) {
    ProtocolHarness h;
    h.context.model = c.model;
    h.Rx68(c.frame);
    EXPECT_EQ(h.frames, std::vector<Decoded68>{Abandoned(c.length)}) << "model " << c.model;
    EXPECT_EQ(h.log, c.log);
    EXPECT_FALSE(h.frame68.InFrame());
  }
}

TEST(Rx68, BadSumOnAnAngleFrameIsAMiss) {
  ProtocolHarness h;
  // 1D is one more than the right sum 1C, so the frame is BadSum and none of its angles is
  // returned.
  h.Rx68(HexBytes("68 0D 00 84 00 10 00 01 80 05 03 59 99 1D"));
  EXPECT_EQ(h.frames, std::vector<Decoded68>{Of(Kind::BadSum)});
  // The decoder recovers: the good frame in the next call reads normally after the miss.
  h.Rx68(HexBytes(kAngleFrame));
  EXPECT_EQ(h.frames, (std::vector<Decoded68>{Of(Kind::BadSum), Reading(kModel0Reading)}));
}

// Another module's frame in front of ours: its address is told, and our frame in the same
// chunk is still read.
TEST(Rx68, ForeignFrameDoesNotHideOursInTheSameChunk) {
  ProtocolHarness h;
  // With our address at 7, the first frame has address 09 and sum 0x25 = (540 + 9) mod 256. It
  // checks out but is not ours, so it comes back as Foreign(9). The second frame, address 07 with
  // sum 0x23, is our reading.
  h.context.address = 7;
  h.Rx68(HexBytes("68 0D 09 84 00 10 00 01 80 05 03 59 99 25") +
         HexBytes("68 0D 07 84 00 10 00 01 80 05 03 59 99 23"));
  EXPECT_EQ(h.frames, (std::vector<Decoded68>{Foreign(9), Reading(kModel0Reading)}));
  EXPECT_EQ(h.log,
            "Rx: 68 0d 09 84 00 10 00 01 80 05 03 59 99 25 \r\n"
            "Rx: 68 0d 07 84 00 10 00 01 80 05 03 59 99 23 \r\n");
}

// What a short reply says, its sum and whether it carries a value; a value with a wrong sum
// is noted on the reply's own line.
TEST(Rx68, ShortReplies) {
  struct Case {
    const char* name;
    bool statusIsValue;
    const char* frame;
    Reply68 expected;
  } cases[] = {
      {"status 0 from our address, wrong sum", false, "68 05 07 8F 00 00",
       {5, 7, 0x8F, {0}, false, false}},
      {"status 0 from address 9, right sum", false, "68 05 09 8F 00 9D", {5, 9, 0x8F, {0}, true, false}},
      {"wrong address and wrong sum", false, "68 05 09 8F 00 00", {5, 9, 0x8F, {0}, false, false}},
      {"acknowledgement", false, "68 04 07 0A 15", {4, 7, 0x0A, {}, true, false}},
      {"acknowledgement with data", false, "68 08 07 89 00 12 34 56 34",
       {8, 7, 0x89, {0x00, 0x12, 0x34, 0x56}, true, true}},
      {"installation mode 1", true, "68 05 07 41 01 4E", {5, 7, 0x41, {1}, true, true}},
      {"sample count", false, "68 05 07 88 03 97", {5, 7, 0x88, {3}, true, true}},
      {"other value", false, "68 05 07 50 02 5E", {5, 7, 0x50, {2}, true, true}},
      {"declination", false, "68 06 07 87 10 57 FB", {6, 7, 0x87, {0x10, 0x57}, true, true}},
      {"declination, wrong sum", false, "68 06 07 87 10 57 FC",
       {6, 7, 0x87, {0x10, 0x57}, false, true}},
      {"installation mode 1, wrong sum", true, "68 05 07 41 01 4F", {5, 7, 0x41, {1}, false, true}},
      {"installation mode 0 (horizontal), wrong sum", true, "68 05 07 C1 00 00",
       {5, 7, 0xC1, {0}, false, true}},
      {"sample count, wrong sum", false, "68 05 07 88 03 98", {5, 7, 0x88, {3}, false, true}},
      {"X/Y/Z, wrong sum", false, "68 08 07 89 00 12 34 56 35",
       {8, 7, 0x89, {0x00, 0x12, 0x34, 0x56}, false, true}},
  };
  for (const Case& c : cases) {
    ProtocolHarness h;
    h.context.address = 7;
    // The case's statusIsValue goes into the context before decoding; only the installation-mode
    // cases set it.
    h.context.statusIsValue = c.statusIsValue;
    h.Rx68(HexBytes(c.frame));
    EXPECT_EQ(h.frames, std::vector<Decoded68>{Reply(c.expected)}) << c.name;
    // The failed-check note appears exactly when a reply that carries a value has a wrong sum; a
    // wrong sum on a plain status reply goes unnoted.
    const bool noted = h.log.find(kFailedCheckNote) != std::string::npos;
    EXPECT_EQ(noted, !c.expected.sumOk && c.expected.carriesValue) << c.name;
    // Every reply closes its log line with CR LF, whether noted or not.
    EXPECT_EQ(h.log.substr(h.log.size() - 2), "\r\n") << c.name;
    EXPECT_FALSE(h.frame68.InFrame()) << c.name;
  }
}

TEST(Rx68, AValueThatFailsItsCheckIsSaidSoInTheLog) {
  ProtocolHarness h;
  h.Rx68(HexBytes("68 06 00 87 10 57 F5"));  // the sum is F4
  EXPECT_EQ(h.log, "Rx: 68 06 00 87 10 57 f5 (reply failed its check)\r\n");
}

// A noisy line flips the address byte of our own frame: a miss, never another module's address.
TEST(Rx68, AGarbledAngleFrameGivesNoForeignAddress) {
  ProtocolHarness h;
  // With 19 in the address byte the right sum would be 0x35, so 1C fails. The frame is BadSum, and
  // 0x19 is never reported as a foreign address.
  h.Rx68(HexBytes("68 0D 19 84 00 10 00 01 80 05 03 59 99 1C"));  // address 00 became 19
  EXPECT_EQ(h.frames, std::vector<Decoded68>{Of(Kind::BadSum)});
  h.frames.clear();
  h.Rx68(HexBytes("68 0D 09 84 00 10 00 01 80 05 03 59 99 25"));
  EXPECT_EQ(h.frames, std::vector<Decoded68>{Foreign(9)});
}

TEST(Rx68, LengthOutsideTheClassesAbandonsTheFrameAndEndsTheLine) {
  ProtocolHarness h;
  // 11 is dropped before the start byte. Length 07 fits no frame class, so that frame is abandoned
  // with its line closed after "68 07", and 00 04 are then dropped. Last comes 68 05 00 8C 00 91,
  // a reply whose sum 05+00+8C+00 = 0x91 is right.
  h.Rx68(HexBytes("11 68 07 00 04 68 05 00 8C 00 91"));
  EXPECT_EQ(h.log, "Rx: 68 07 \r\nRx: 68 05 00 8c 00 91 \r\n");
  EXPECT_EQ(h.frames, (std::vector<Decoded68>{Abandoned(7), Reply({5, 0, 0x8C, {0}, true, false})}));
}

// Between frames only a start byte counts: the rest is dropped unlogged — also what is left
// of a frame cut off by a transmission or the reply timeout.
TEST(Rx68, BetweenFramesOnlyAStartByteCounts) {
  // In the cut-off pass, the rest of the interrupted frame is fed after Reset. None of those bytes
  // is 0x68, so all are dropped, and only the full frame behind 00 FF is read.
  for (bool cutOff : {false, true}) {
    ProtocolHarness h;
    std::string stream = HexBytes("00 FF") + HexBytes(kAngleFrame);
    if (cutOff) {
      h.Rx68(HexBytes("68 0D 00 84"));
      ASSERT_TRUE(h.frame68.InFrame());
      // Reset discards the four bytes already taken, and the log is cleared so that only what
      // follows is compared.
      h.frame68.Reset();
      h.log.clear();
      stream = HexBytes("00 10 00 01 80 05 03 59 99 1C") + stream;
    }
    h.Rx68(stream);
    EXPECT_EQ(h.frames, std::vector<Decoded68>{Reading(kModel0Reading)}) << cutOff;
    EXPECT_EQ(h.log, kAngleFrameLog) << cutOff;
  }
}

// Each call ends with the frame that ended, its line complete, and leaves the rest: its
// caller acts on one frame before the next is read.
TEST(Rx68, EachCallEndsWithItsFrameAndLeavesTheRest) {
  // A bare decoder with a default context and its own log. Next takes the span by reference and
  // moves it past the bytes it consumed.
  CFrame68Decoder decoder;
  std::string log;
  const std::string chunk = HexBytes("68 04 00 0A 0E") + HexBytes(kAngleFrame);
  auto bytes = Bytes(chunk);
  EXPECT_EQ(decoder.Next(bytes, {}, log), Reply({4, 0, 0x0A, {}, true, false}));
  // The 5-byte acknowledgement, with sum 04+00+0A = 0x0E, was consumed, and the 14-byte angle
  // frame is left for the next call.
  EXPECT_EQ(bytes.size(), 14u);
  EXPECT_EQ(log, "Rx: 68 04 00 0a 0e \r\n");
  EXPECT_EQ(decoder.Next(bytes, {}, log), Reading(kModel0Reading));
  EXPECT_TRUE(bytes.empty());
  // With no bytes left, Next returns no frame.
  EXPECT_EQ(decoder.Next(bytes, {}, log), std::nullopt);
}

}  // namespace
}  // namespace orvane
