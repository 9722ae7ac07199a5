/*
 * Feeds text-protocol bytes through ProtocolHarness::RxText and checks what the receive path
 * leaves in the shared AppState: the attitude reading, its display texts, the traffic log and the
 * receive state, plus the UI messages it posts. Each test builds its own harness, so nothing
 * carries from one test to the next. kData is one data sentence whose three numbers arrive as yaw,
 * pitch and roll, in that order. The tests cover checksum failures, reply sentences, bytes outside
 * sentences, receive state 2 left by the 68 protocol, overlong input and a decimal-comma locale.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "core/protocol/ProtocolHarness.h"

namespace orvane {
namespace {

using test::Posted;
using test::ProtocolHarness;
using test::UiRecord;

constexpr std::string_view kData = "$X,12.5,A,-3.25,B,180.1,C*11\r\n";

// Arguments follow AttitudeReading's order, roll first, while a sentence carries yaw first. So
// kData's 12.5, -3.25, 180.1 becomes Single(180.1f, -3.25f, 12.5f).
AttitudeReading Single(float roll, float pitch, float yaw) { return {roll, pitch, yaw}; }

TEST(RxText, DataSentenceIsAReadingInSinglePrecision) {
  ProtocolHarness h;
  // Sends one byte per call, so the sentence has to be assembled across all 30 chunks and must
  // give the same result as sending it whole.
  for (char c : kData) h.RxText(std::string_view(&c, 1));
  // The expected values are float literals, so the parsed numbers must equal their
  // single-precision values (180.1f), not the double 180.1.
  EXPECT_EQ(h.state.attitudeReading, Single(180.1f, -3.25f, 12.5f));
  const DisplayTexts& t = h.state.displayTexts;
  // The display texts are two-decimal renderings, joined here in roll, pitch, yaw order.
  EXPECT_EQ(t.roll + " " + t.pitch + " " + t.yaw, "180.10 -3.25 12.50");
  EXPECT_EQ(h.state.trafficLog, "Rx: $X,12.5,A,-3.25,B,180.1,C*11\r\n");
  EXPECT_EQ(h.paths.goodFrameCount, 0);  // the rate shows 0HZ in the text protocol
  EXPECT_TRUE(h.messages.empty());
}

TEST(RxText, OnlyThreeFieldsLeaveTheRollZero) {
  ProtocolHarness h;
  // In "1,2,3" the 1 is yaw, the 2 sits where a label would be and the 3 is pitch. With no fifth
  // field, roll stays 0.
  h.RxText("$X,1,2,3*44\r\n");
  EXPECT_EQ(h.state.attitudeReading, Single(0.0f, 3.0f, 1.0f));
}

TEST(RxText, WrongSumChangesNothingAndIsNotCounted) {
  ProtocolHarness h;
  // Only the checksum digits differ from kData. A rejected text sentence is not counted as a miss,
  // and the receive state ends back at Idle.
  h.RxText("$X,12.5,A,-3.25,B,180.1,C*12\r\n");
  EXPECT_EQ(h.state.attitudeReading, AttitudeReading{});
  // "0.000" is the untouched default with three decimals, unlike the two decimals of an accepted
  // reading.
  EXPECT_EQ(h.state.displayTexts.roll, "0.000");
  EXPECT_EQ(h.paths.missCount, 0);
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(h.state.rxState, RxState::Idle);
}

TEST(RxText, ReplySentenceAcknowledges) {
  // Only the reply whose checksum matches posts WM_COMMAND_DONE. A wrong sum, or a reply with no
  // "*", posts nothing, and no reply changes the reading.
  struct Case {
    std::string_view chunk;
    std::vector<UiRecord> messages;
  } cases[] = {
      {"#BAD=11*7a\r\n", {Posted(UiMessage::WM_COMMAND_DONE)}},  // lower-case digits
      {"#BAD=11*7B\r\n", {}},
      {"#OK\r\n", {}},  // no checksum
  };
  for (const Case& c : cases) {
    ProtocolHarness h;
    h.RxText(c.chunk);
    EXPECT_EQ(h.messages, c.messages) << c.chunk;
    EXPECT_EQ(h.state.attitudeReading, AttitudeReading{}) << c.chunk;
  }
}

TEST(RxText, BytesOutsideSentencesAreLoggedOnly) {
  ProtocolHarness h;
  // Starts in TimedOut, a state from which the text path still reads sentences, unlike state 2 in
  // the next test.
  h.state.rxState = RxState::TimedOut;
  // The chunk is 19 bytes with an embedded NUL, so its length is given explicitly. Bytes before
  // the "$" are logged as they are; only the sentence gets the "Rx: " prefix (19 + 4 = 23).
  h.RxText(std::string_view("ok\r\n\0$X,1,2,3*44\r\n", 19));
  EXPECT_EQ(h.state.trafficLog, std::string_view("ok\r\n\0Rx: $X,1,2,3*44\r\n", 23));
  EXPECT_EQ(h.state.attitudeReading.yaw, 1.0);
}

// After a switch from the 68 protocol in the middle of a frame (state 2) the text path
// ignores everything, unlogged, until a transmission or the reply timeout.
TEST(RxText, StateTwoIgnoresSentencesUntilTheNextTransmission) {
  ProtocolHarness h;
  // A lone 0x68 start byte leaves the receive state at LengthByte, the mid-frame state the text
  // path ignores.
  h.Rx68("\x68");
  ASSERT_EQ(h.state.rxState, RxState::LengthByte);
  // Cleared so the next check sees only what the text path logged.
  h.state.trafficLog.clear();
  h.RxText(kData);
  EXPECT_EQ(h.state.trafficLog, "");
  EXPECT_EQ(h.state.attitudeReading, AttitudeReading{});
  h.state.rxState = RxState::AwaitingReply;  // the send path transmitted
  h.RxText(kData);
  EXPECT_EQ(h.state.attitudeReading, Single(180.1f, -3.25f, 12.5f));
}

// The frame buffer's count wraps at 256: an overlong sentence is dropped and the next read.
TEST(RxText, OverlongSentenceIsDroppedSafely) {
  ProtocolHarness h;
  // 600 digits push the count past 256 twice. The checks then confirm that nothing was read, that
  // the state is Idle and that kData right after still parses whole.
  h.RxText("$X," + std::string(600, '9') + "*FF\r\n");
  EXPECT_EQ(h.state.attitudeReading, AttitudeReading{});
  EXPECT_EQ(h.state.rxState, RxState::Idle);
  h.RxText(kData);
  EXPECT_EQ(h.state.attitudeReading, Single(180.1f, -3.25f, 12.5f));
}

TEST(RxText, AnAcceptedReadingIsReportedAfterItsTexts) {
  ProtocolHarness h;
  h.RxText(kData);
  // A single event carrying the already formatted texts shows that the texts are set before the
  // reading is reported.
  EXPECT_EQ(h.events.calls, std::vector<std::string>{"reading 180.10 -3.25 12.50"});
}

TEST(RxText, ACommaLocaleChangesNoNumber) {
  // Copied into a std::string because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  ProtocolHarness h;
  h.RxText(kData);
  // Restored right after the receive work and before any check, so the comma locale covers only
  // RxText.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(h.state.attitudeReading, Single(180.1f, -3.25f, 12.5f));
  EXPECT_EQ(h.state.displayTexts.roll, "180.10");
}

}  // namespace
}  // namespace orvane
