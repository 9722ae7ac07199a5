// What received messages do: the readings, the counts, the replies to the pending command and
// the messages to the device control, in both protocols.

#include <gtest/gtest.h>

#include <clocale>

#include "core/device/DispatcherHarness.h"
#include "support/TempRoot.h"

namespace orvane {
namespace {

using test::DispatcherHarness;
using test::HexBytes;
using test::Posted;
using test::Sent;
using test::UiRecord;

constexpr const char* kAngleFrame = "68 0D 00 84 00 10 00 01 80 05 03 59 99 1C";
constexpr const char* kAngleFrameLog = "Rx: 68 0d 00 84 00 10 00 01 80 05 03 59 99 1c \r\n";
constexpr std::string_view kData = "$X,12.5,A,-3.25,B,180.1,C*11\r\n";

// The state the 68 path leaves behind, compared whole.
struct Outcome {
  AttitudeReading reading;
  AttitudeStatus status;
  std::string roll = "0.000", pitch = "0.000", yaw = "0.000";
  int good = 0, miss = 0;
  std::vector<UiRecord> messages;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "{reading " << o.reading.roll << "/" << o.reading.pitch << "/" << o.reading.yaw
      << ", status " << o.status.alarm << o.status.workMode << o.status.gyroOverRange
      << ", texts " << o.roll << " " << o.pitch << " " << o.yaw << ", good " << o.good
      << ", miss " << o.miss << ", messages " << o.messages.size() << "}";
}

Outcome OutcomeOf(const DispatcherHarness& h) {
  const DisplayTexts& t = h.state.displayTexts;
  return {h.state.attitudeReading, h.state.attitudeStatus, t.roll, t.pitch, t.yaw,
          h.receive.goodFrameCount, h.receive.missCount, h.messages};
}

TEST(Dispatch68, AReadingSetsTheStateAndItsTextsInTheModelsOrder) {
  struct Case {
    DeviceModel model;
    std::string frame;
    Outcome expected;
  } cases[] = {
      {0, HexBytes(kAngleFrame), {{180.05, 10.0, 359.99}, {}, "180.05", "10.00", "359.99", 1, 0, {}}},
      {1, HexBytes(kAngleFrame), {{10.0, 180.05, 359.99}, {}, "10.00", "180.05", "359.99", 1, 0, {}}},
      {5, HexBytes("68 0E 00 84 00 10 00 01 80 05 03 59 99 0B 28"),
       {{180.05, 10.0, 359.99}, {true, 1, true}, "180.05", "10.00", "359.99", 1, 0, {}}},
  };
  for (const Case& c : cases) {
    DispatcherHarness h;
    h.state.deviceModel = c.model;
    h.Rx68(c.frame);
    EXPECT_EQ(OutcomeOf(h), c.expected) << "model " << c.model;
  }
}

TEST(Dispatch68, BadSumOnAnAngleFrameIsAMiss) {
  DispatcherHarness h;
  h.Rx68(HexBytes("68 0D 00 84 00 10 00 01 80 05 03 59 99 1D"));
  EXPECT_EQ(OutcomeOf(h), (Outcome{{}, {}, "0.000", "0.000", "0.000", 0, 1,
                                   {Posted(WM_MISCOUNT)}}));
  h.Rx68(HexBytes(kAngleFrame));
  EXPECT_EQ(h.receive.goodFrameCount, 1);
  EXPECT_EQ(h.receive.missCount, 1);
}

// Another module's frame in front of ours: its address is remembered, and our frame in the
// same chunk is still read.
TEST(Dispatch68, ForeignFrameDoesNotHideOursInTheSameChunk) {
  DispatcherHarness h;
  h.state.deviceAddress = 7;
  h.Rx68(HexBytes("68 0D 09 84 00 10 00 01 80 05 03 59 99 25") +
         HexBytes("68 0D 07 84 00 10 00 01 80 05 03 59 99 23"));
  EXPECT_EQ(h.receive.lastForeignAddress, 9);
  EXPECT_EQ(OutcomeOf(h), (Outcome{{180.05, 10.0, 359.99}, {}, "180.05", "10.00", "359.99", 1,
                                   0, {}}));
}

TEST(Dispatch68, ShortReplies) {
  const PendingCommand none{};
  const PendingCommand install{CommandKind::QueryInstallMode, 1, 0};
  const PendingCommand declination{CommandKind::QueryDeclination, 1, 0};
  const PendingCommand cal{CommandKind::StartHorizontalCal, 1, 0};
  const PendingCommand set{CommandKind::SetDeclination, 1, 0x0010};
  const PendingCommand sample{CommandKind::TakeSample, 1, 0};
  struct Case {
    const char* name;
    PendingCommand pendingBefore;
    const char* frame;
    std::vector<UiRecord> messages;
    std::vector<std::string> events;
    PendingCommand pendingAfter;
  } cases[] = {
      {"status 0 from our address, wrong sum", cal, "68 05 07 8F 00 00",
       {Posted(WM_COMMAND_DONE)}, {}, cal},
      {"status 0 from address 9, right sum", cal, "68 05 09 8F 00 9D",
       {Posted(WM_COMMAND_DONE)}, {}, cal},
      {"wrong address and wrong sum", cal, "68 05 09 8F 00 00", {}, {}, cal},
      {"acknowledgement", cal, "68 04 07 0A 15", {Sent(WM_COMMAND_DONE)}, {}, cal},
      {"acknowledgement with data", cal, "68 08 07 89 00 12 34 56 34",
       {Sent(WM_COMMAND_DONE)}, {}, cal},
      {"installation mode 1", install, "68 05 07 41 01 4E", {}, {"install 1"}, none},
      {"sample count", cal, "68 05 07 88 03 97", {}, {"sample 3"}, cal},
      {"sample count for a waiting sample", sample, "68 05 07 88 03 97", {}, {"sample 3"}, none},
      {"other value: still pending", cal, "68 05 07 50 02 5E", {}, {}, cal},
      {"declination", declination, "68 06 07 87 10 57 FB", {}, {"label -5.70\xC2\xB0"}, none},
      // A late declination reply (the probe's) leaves a waiting Set waiting.
      {"declination while a Set waits", set, "68 06 07 87 10 57 FB", {}, {"label -5.70\xC2\xB0"},
       set},
      // A value needs its sum, even from our address; the command waits on.
      {"declination, wrong sum", declination, "68 06 07 87 10 57 FC", {}, {}, declination},
      {"installation mode 1, wrong sum", install, "68 05 07 41 01 4F", {}, {}, install},
      {"installation mode 0 (horizontal), wrong sum", install, "68 05 07 C1 00 00", {}, {}, install},
      {"sample count, wrong sum", cal, "68 05 07 88 03 98", {}, {}, cal},
      {"X/Y/Z, wrong sum", cal, "68 08 07 89 00 12 34 56 35", {}, {}, cal},
  };
  for (const Case& c : cases) {
    DispatcherHarness h;
    h.state.deviceAddress = 7;
    h.state.pending = c.pendingBefore;
    h.state.rxState = RxState::AwaitingReply;
    h.Rx68(HexBytes(c.frame));
    EXPECT_EQ(h.messages, c.messages) << c.name;
    EXPECT_EQ(h.events.calls, c.events) << c.name;
    EXPECT_EQ(h.state.pending.load(), c.pendingAfter) << c.name;
    EXPECT_EQ(h.state.rxState, RxState::Idle) << c.name;  // whatever it was, the reply ended
    EXPECT_EQ(h.receive.goodFrameCount + h.receive.missCount, 0) << c.name;
  }
}

TEST(Dispatch68, AValueThatFailsItsCheckIsNotTaken) {
  DispatcherHarness h;
  h.Rx68(HexBytes("68 06 00 87 10 57 F5"));  // the sum is F4
  EXPECT_EQ(h.state.trafficLog, "Rx: 68 06 00 87 10 57 f5 (reply failed its check)\r\n");
  EXPECT_FALSE(h.receive.declinationSeen);
  EXPECT_EQ(h.state.displayTexts.declination, "0.0");
}

// A noisy line flips the address byte of our own frame: a miss, never another module's address.
TEST(Dispatch68, AGarbledAngleFrameGivesNoForeignAddress) {
  DispatcherHarness h;
  h.Rx68(HexBytes("68 0D 19 84 00 10 00 01 80 05 03 59 99 1C"));  // address 00 became 19
  EXPECT_EQ(h.receive.foreignFrameCount, 0);
  EXPECT_EQ(h.receive.missCount, 1);
  // Checked frames of another address count, and agree when they repeat it.
  h.Rx68(HexBytes("68 0D 09 84 00 10 00 01 80 05 03 59 99 25") +
         HexBytes("68 0D 09 84 00 10 00 01 80 05 03 59 99 25"));
  EXPECT_EQ(h.receive.foreignFrameCount, 2);
  EXPECT_EQ(h.receive.foreignAgreeing, 2);
}

TEST(Dispatch68, DeclinationReplySetsTextAndFlag) {
  DispatcherHarness h;
  h.Rx68(HexBytes("68 06 00 87 01 23 B1"));
  EXPECT_TRUE(h.receive.declinationSeen);
  EXPECT_EQ(h.state.displayTexts.declination, "12.30");
  EXPECT_EQ(h.state.trafficLog, "Rx: 68 06 00 87 01 23 b1 \r\n");
  h.receive.ResetForPortClose();
  EXPECT_FALSE(h.receive.declinationSeen);
}

TEST(Dispatch68, LengthOutsideTheClassesAbandonsTheFrameAndTheNextIsRead) {
  DispatcherHarness h;
  h.Rx68(HexBytes("11 68 07 00 04 68 05 00 8C 00 91"));
  EXPECT_EQ(h.state.trafficLog, "Rx: 68 07 \r\nRx: 68 05 00 8c 00 91 \r\n");
  EXPECT_EQ(h.messages, std::vector<UiRecord>{Posted(WM_COMMAND_DONE)});
}

// The send path waits for a message coming in to end, not to start, and for any message:
// one abandoned at its length byte ends the wait too.
TEST(Dispatch68, TheEndOfAnyMessageEndsTheWaitForAReply) {
  DispatcherHarness h;
  h.state.rxState = RxState::AwaitingReply;
  h.Rx68(HexBytes("68 04 00"));
  EXPECT_TRUE(h.receive.InMessage());
  EXPECT_EQ(h.state.rxState, RxState::AwaitingReply);
  h.Rx68(HexBytes("0A 0E"));
  EXPECT_FALSE(h.receive.InMessage());
  EXPECT_EQ(h.state.rxState, RxState::Idle);
  h.state.rxState = RxState::TimedOut;
  h.Rx68(HexBytes("68 07"));
  EXPECT_EQ(h.state.rxState, RxState::Idle);
}

TEST(Dispatch68, AnAcceptedReadingIsReportedAfterItsTextsAndItsLog) {
  DispatcherHarness h;
  h.Rx68(HexBytes(kAngleFrame));
  EXPECT_EQ(h.events.calls, std::vector<std::string>{"reading 180.05 10.00 359.99"});
  EXPECT_EQ(h.events.logAtLastCall, kAngleFrameLog);
}

// The acknowledgement is sent: handled before the next byte of the chunk, with the reply that
// acknowledged to read and the log complete.
TEST(Dispatch68, AcknowledgementCompletesBeforeTheRestOfTheChunk) {
  DispatcherHarness h;
  AttitudeReading seenAtCompletion{1, 1, 1};
  int completions = 0;
  h.ui.SetHandler([&](UiMessage msg, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
    if (msg == WM_COMMAND_DONE) {
      ++completions;
      seenAtCompletion = h.state.attitudeReading;
      const uimsg::CommandDonePayload done = uimsg::UnpackCommandDone(w, l);
      EXPECT_EQ(done.command, 0x0A);
      EXPECT_TRUE(done.reply && done.reply->length == 4);
      EXPECT_EQ(h.state.trafficLog, "Rx: 68 04 00 0a 0e \r\n");
    }
    return 0;
  });
  h.Rx68(HexBytes("68 04 00 0A 0E") + HexBytes(kAngleFrame));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(seenAtCompletion, AttitudeReading{});
  EXPECT_EQ(h.state.attitudeReading, (AttitudeReading{180.05, 10.0, 359.99}));
}

// What an acknowledgement does takes effect for the rest of its chunk: after a new address
// is acknowledged, the frames that follow are read with it.
TEST(Dispatch68, TheRestOfAChunkIsReadWithWhatItsAcknowledgementChanged) {
  DispatcherHarness h;
  h.ui.SetHandler([&](UiMessage msg, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    if (msg == WM_COMMAND_DONE) h.state.deviceAddress = 7;
    return 0;
  });
  h.Rx68(HexBytes("68 04 00 8F 93") + HexBytes("68 0D 07 84 00 10 00 01 80 05 03 59 99 23"));
  EXPECT_EQ(h.receive.goodFrameCount, 1);
  EXPECT_EQ(h.receive.foreignFrameCount, 0);
}

TEST(Dispatch68, ACommaLocaleChangesNoText) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  DispatcherHarness h;
  h.Rx68(HexBytes(kAngleFrame) + HexBytes("68 06 00 87 10 57 F4"));
  std::setlocale(LC_NUMERIC, saved.c_str());
  const DisplayTexts& t = h.state.displayTexts;
  EXPECT_EQ(t.roll + " " + t.pitch + " " + t.yaw + " " + t.declination,
            "180.05 10.00 359.99 -5.70");
  EXPECT_EQ(h.events.calls,
            (std::vector<std::string>{"reading 180.05 10.00 359.99", "label -5.70\xC2\xB0"}));
}

TEST(DispatchText, DataSentenceIsAReadingWithItsTexts) {
  DispatcherHarness h;
  h.RxText(kData);
  EXPECT_EQ(h.state.attitudeReading, (AttitudeReading{180.1f, -3.25f, 12.5f}));
  const DisplayTexts& t = h.state.displayTexts;
  EXPECT_EQ(t.roll + " " + t.pitch + " " + t.yaw, "180.10 -3.25 12.50");
  EXPECT_EQ(h.receive.goodFrameCount, 0);  // the rate shows 0HZ in the text protocol
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(h.events.calls, std::vector<std::string>{"reading 180.10 -3.25 12.50"});
}

TEST(DispatchText, WrongSumChangesNothingAndIsNotCounted) {
  DispatcherHarness h;
  h.state.rxState = RxState::AwaitingReply;
  h.RxText("$X,12.5,A,-3.25,B,180.1,C*12\r\n");
  EXPECT_EQ(h.state.attitudeReading, AttitudeReading{});
  EXPECT_EQ(h.state.displayTexts.roll, "0.000");
  EXPECT_EQ(h.receive.missCount, 0);
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(h.state.rxState, RxState::Idle);
}

TEST(DispatchText, ReplySentenceAcknowledges) {
  struct Case {
    std::string_view chunk;
    std::vector<UiRecord> messages;
  } cases[] = {
      {"#BAD=11*7a\r\n", {Posted(WM_COMMAND_DONE)}},  // lower-case digits
      {"#BAD=11*7B\r\n", {}},
      {"#OK\r\n", {}},  // no checksum
  };
  for (const Case& c : cases) {
    DispatcherHarness h;
    h.RxText(c.chunk);
    EXPECT_EQ(h.messages, c.messages) << c.chunk;
    EXPECT_EQ(h.state.attitudeReading, AttitudeReading{}) << c.chunk;
  }
}

TEST(DispatchText, AnglesThatAreNotNumbersAreAMiss) {
  for (std::string_view sentence : {"$ORATT,nan,Y,1.0,P,2.0,R*65\r\n", "$ORATT,1.0,Y,inf,P,2.0,R*65\r\n"}) {
    DispatcherHarness h;
    h.RxText(sentence);
    EXPECT_EQ(h.receive.missCount, 1) << sentence;
    EXPECT_EQ(h.messages, std::vector<UiRecord>{Posted(WM_MISCOUNT)}) << sentence;
    EXPECT_EQ(h.state.attitudeReading, AttitudeReading{}) << sentence;
  }
}

// After a switch from the 68 protocol right after a start byte the text path hears nothing,
// unlogged, until a transmission, the reply timeout or an open cuts that frame off.
TEST(DispatchText, AFrameCutShortAtItsLengthByteMutesTheTextPathUntilCutOff) {
  DispatcherHarness h;
  h.Rx68("\x68");
  h.state.trafficLog.clear();
  h.RxText(kData);
  EXPECT_EQ(h.state.trafficLog, "");
  EXPECT_EQ(h.state.attitudeReading, AttitudeReading{});
  h.receive.CutOffMessage();  // the send path transmitted
  h.RxText(kData);
  EXPECT_EQ(h.state.attitudeReading, (AttitudeReading{180.1f, -3.25f, 12.5f}));
}

}  // namespace
}  // namespace orvane
