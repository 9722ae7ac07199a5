/*
 * Runs 68-frame input through the harness's receive path and checks what it leaves in the exchange
 * state. That covers the reading, status, display texts, good and miss counts, UI messages and
 * event calls. Outcome gathers these into one value, so a test compares the whole result and not
 * only the field it targets. Further tests cover pending-command handling for replies, counting of
 * foreign addresses, the order of log, texts and reports, and that texts ignore the C numeric
 * locale.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "core/protocol/ProtocolHarness.h"
#include "support/TempRoot.h"

namespace orvane {
namespace {

using test::HexBytes;
using test::Posted;
using test::ProtocolHarness;
using test::Sent;
using test::UiRecord;

constexpr const char* kAngleFrame = "68 0D 00 84 00 10 00 01 80 05 03 59 99 1C";
constexpr const char* kAngleFrameLog = "Rx: 68 0d 00 84 00 10 00 01 80 05 03 59 99 1c \r\n";

// The state the 68 path leaves behind, compared whole.
struct Outcome {
  AttitudeReading reading;
  AttitudeStatus status;
  // Texts start as "0.000"; an accepted reading rewrites them with two decimals, such as "10.00".
  std::string roll = "0.000", pitch = "0.000", yaw = "0.000";
  int good = 0, miss = 0;
  std::vector<UiRecord> messages;
  // Defaulted equality compares every member, so one expected Outcome checks them all.
  bool operator==(const Outcome&) const = default;
};

// gtest calls this to print an Outcome when a comparison fails.
void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "{reading " << o.reading.roll << "/" << o.reading.pitch << "/" << o.reading.yaw
      << ", status " << o.status.alarm << o.status.workMode << o.status.gyroOverRange
      << ", texts " << o.roll << " " << o.pitch << " " << o.yaw << ", good " << o.good
      << ", miss " << o.miss << ", messages " << o.messages.size() << "}";
}

// Copies the reading, status, texts, both counters and the recorded messages out of the harness.
Outcome OutcomeOf(const ProtocolHarness& h) {
  const DisplayTexts& t = h.state.displayTexts;
  return {h.state.attitudeReading, h.state.attitudeStatus, t.roll, t.pitch, t.yaw,
          h.paths.goodFrameCount, h.paths.missCount, h.messages};
}

void OneByteAtATime(ProtocolHarness& h, const std::string& bytes) {
  for (char b : bytes) h.Rx68(std::string_view(&b, 1));
}

TEST(Rx68, AngleFrameInOneByteChunksInTheModelsOrder) {
  struct Case {
    DeviceModel model;
    Outcome expected;
  } cases[] = {
      {0, {{180.05, 10.0, 359.99}, {}, "180.05", "10.00", "359.99", 1, 0, {}}},
      {1, {{10.0, 180.05, 359.99}, {}, "10.00", "180.05", "359.99", 1, 0, {}}},
      {3, {{10.0, 180.05, 359.99}, {}, "10.00", "180.05", "359.99", 1, 0, {}}},
      {7, {{180.05, 10.0, 359.99}, {}, "180.05", "10.00", "359.99", 1, 0, {}}},
  };
  // A fresh harness per model starts every count at zero. One good frame sends no message.
  for (const Case& c : cases) {
    ProtocolHarness h;
    h.state.deviceModel = c.model;
    OneByteAtATime(h, HexBytes(kAngleFrame));
    EXPECT_EQ(OutcomeOf(h), c.expected) << "model " << c.model;
    EXPECT_EQ(h.state.trafficLog, kAngleFrameLog);
    // The receive state is back at Idle after the sum byte.
    EXPECT_EQ(h.state.rxState, RxState::Idle);
  }
}

TEST(Rx68, StatusByteOnlyForItsModels) {
  const std::string frame14 = HexBytes("68 0E 00 84 00 10 00 01 80 05 03 59 99 0B 28");
  for (DeviceModel model : {5, 6, 13}) {
    ProtocolHarness h;
    h.state.deviceModel = model;
    h.Rx68(frame14);
    // Status 0x0B gives alarm, work mode 1 and gyro over-range, next to the same angles as a
    // 13-byte frame.
    EXPECT_EQ(OutcomeOf(h), (Outcome{{180.05, 10.0, 359.99}, {true, 1, true}, "180.05", "10.00",
                                     "359.99", 1, 0, {}}))
        << "model " << model;
  }
  // The other group's length byte abandons the frame at once, without ending the line.
  struct Case {
    DeviceModel model;
    std::string frame;
    const char* log;
  } abandoned[] = {
      {0, frame14, "Rx: 68 0e "},
      {5, HexBytes(kAngleFrame), "Rx: 68 0d "},
      {13, HexBytes(kAngleFrame), "Rx: 68 0d "},
  };
  for (const Case& c : abandoned) {
    ProtocolHarness h;
    h.state.deviceModel = c.model;
    h.Rx68(c.frame);
    // An abandoned frame changes nothing: no counts, no texts and no message.
    EXPECT_EQ(OutcomeOf(h), Outcome{}) << "model " << c.model;
    EXPECT_EQ(h.state.trafficLog, c.log);
    EXPECT_EQ(h.state.rxState, RxState::Idle);
  }
}

TEST(Rx68, BadSumOnAnAngleFrameIsAMiss) {
  ProtocolHarness h;
  h.Rx68(HexBytes("68 0D 00 84 00 10 00 01 80 05 03 59 99 1D"));
  // A bad sum leaves the reading and texts at their defaults, counts one miss, and posts
  // WM_MISCOUNT.
  EXPECT_EQ(OutcomeOf(h), (Outcome{{}, {}, "0.000", "0.000", "0.000", 0, 1,
                                   {Posted(UiMessage::WM_MISCOUNT)}}));
  h.Rx68(HexBytes(kAngleFrame));
  // The good frame that follows adds to goodFrameCount and leaves missCount as it was.
  EXPECT_EQ(h.paths.goodFrameCount, 1);
  EXPECT_EQ(h.paths.missCount, 1);
}

// Another module's frame in front of ours: its address is remembered, and our frame in the
// same chunk is still read.
TEST(Rx68, ForeignFrameDoesNotHideOursInTheSameChunk) {
  ProtocolHarness h;
  h.state.deviceAddress = 7;
  h.Rx68(HexBytes("68 0D 09 84 00 10 00 01 80 05 03 59 99 25") +
         HexBytes("68 0D 07 84 00 10 00 01 80 05 03 59 99 23"));
  // Only the checked frame from address 9 sets lastForeignAddress, and our frame behind it still
  // counts as good.
  EXPECT_EQ(h.paths.lastForeignAddress, 9);
  EXPECT_EQ(OutcomeOf(h), (Outcome{{180.05, 10.0, 359.99}, {}, "180.05", "10.00", "359.99", 1,
                                   0, {}}));
  EXPECT_EQ(h.state.trafficLog,
            "Rx: 68 0d 09 84 00 10 00 01 80 05 03 59 99 25 \r\n"
            "Rx: 68 0d 07 84 00 10 00 01 80 05 03 59 99 23 \r\n");
}

TEST(Rx68, ShortReplies) {
  // The default command, which the matching value replies below leave in pending.
  const PendingCommand none{};
  const PendingCommand install{CommandKind::QueryInstallMode, 1, 0};
  const PendingCommand declination{CommandKind::QueryDeclination, 1, 0};
  const PendingCommand cal{CommandKind::StartHorizontalCal, 1, 0};
  const PendingCommand set{CommandKind::SetDeclination, 1, 0x0010};
  struct Case {
    const char* name;
    PendingCommand pendingBefore;
    const char* frame;
    std::vector<UiRecord> messages;
    std::vector<std::string> events;
    PendingCommand pendingAfter;
  } cases[] = {
      {"status 0 from our address, wrong sum", cal, "68 05 07 8F 00 00",
       {Posted(UiMessage::WM_COMMAND_DONE)}, {}, cal},
      {"status 0 from address 9, right sum", cal, "68 05 09 8F 00 9D",
       {Posted(UiMessage::WM_COMMAND_DONE)}, {}, cal},
      {"wrong address and wrong sum", cal, "68 05 09 8F 00 00", {}, {}, cal},
      {"acknowledgement", cal, "68 04 07 0A 15", {Sent(UiMessage::WM_COMMAND_DONE)}, {}, cal},
      {"acknowledgement with data", cal, "68 08 07 89 00 12 34 56 34",
       {Sent(UiMessage::WM_COMMAND_DONE)}, {}, cal},
      {"installation mode 1", install, "68 05 07 41 01 4E", {}, {"install 1"}, none},
      {"sample count", cal, "68 05 07 88 03 97", {}, {"sample 3"}, cal},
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
    ProtocolHarness h;
    h.state.deviceAddress = 7;
    h.state.pending = c.pendingBefore;
    h.Rx68(HexBytes(c.frame));
    // In these cases a status reply is posted when either its address is ours or its sum is right,
    // acknowledgements are sent, and value replies send no message.
    EXPECT_EQ(h.messages, c.messages) << c.name;
    EXPECT_EQ(h.events.calls, c.events) << c.name;
    // A value reply with a right sum clears a pending command of its own kind. Sample count and
    // other values leave the pending command in place.
    EXPECT_EQ(h.state.pending.load(), c.pendingAfter) << c.name;
    EXPECT_EQ(h.state.rxState, RxState::Idle) << c.name;
    // Replies count neither as good frames nor as misses.
    EXPECT_EQ(h.paths.goodFrameCount + h.paths.missCount, 0) << c.name;
  }
}

TEST(Rx68, AValueThatFailsItsCheckIsSaidSoInTheLog) {
  ProtocolHarness h;
  h.Rx68(HexBytes("68 06 00 87 10 57 F5"));  // the sum is F4
  EXPECT_EQ(h.state.trafficLog, "Rx: 68 06 00 87 10 57 f5 (reply failed its check)\r\n");
  // With a failed check the declination is not taken: the flag stays clear and the text keeps
  // "0.0".
  EXPECT_FALSE(h.paths.declinationSeen);
  EXPECT_EQ(h.state.displayTexts.declination, "0.0");
}

// A noisy line flips the address byte of our own frame: a miss, never another module's address.
TEST(Rx68, AGarbledAngleFrameGivesNoForeignAddress) {
  ProtocolHarness h;
  h.Rx68(HexBytes("68 0D 19 84 00 10 00 01 80 05 03 59 99 1C"));  // address 00 became 19
  // The garbled frame counts as a miss, not as a foreign frame.
  EXPECT_EQ(h.paths.foreignFrameCount, 0);
  EXPECT_EQ(h.paths.missCount, 1);
  // Checked frames of another address count, and agree when they repeat it.
  h.Rx68(HexBytes("68 0D 09 84 00 10 00 01 80 05 03 59 99 25") +
         HexBytes("68 0D 09 84 00 10 00 01 80 05 03 59 99 25"));
  EXPECT_EQ(h.paths.foreignFrameCount, 2);
  // Two checked frames from address 9 count twice, and both agree.
  EXPECT_EQ(h.paths.foreignAgreeing, 2);
}

TEST(Rx68, DeclinationReplySetsTextAndFlag) {
  ProtocolHarness h;
  // The sum 06+00+87+01+23 = 0xB1 is right, and 01 23 decodes to 12.3, shown with two decimals.
  h.Rx68(HexBytes("68 06 00 87 01 23 B1"));
  EXPECT_TRUE(h.paths.declinationSeen);
  EXPECT_EQ(h.state.displayTexts.declination, "12.30");
  EXPECT_EQ(h.state.trafficLog, "Rx: 68 06 00 87 01 23 b1 \r\n");
  // ResetForPortClose clears declinationSeen, so the next port session starts without a
  // declination.
  h.paths.ResetForPortClose();
  EXPECT_FALSE(h.paths.declinationSeen);
}

TEST(Rx68, LengthOutsideTheClassesAbandonsTheFrameAndEndsTheLine) {
  ProtocolHarness h;
  h.Rx68(HexBytes("11 68 07 00 04 68 05 00 8C 00 91"));
  EXPECT_EQ(h.state.trafficLog, "Rx: 68 07 \r\nRx: 68 05 00 8c 00 91 \r\n");
  // Only the reply after the abandoned length posts a message; 68 07 posts nothing.
  EXPECT_EQ(h.messages, std::vector<UiRecord>{Posted(UiMessage::WM_COMMAND_DONE)});
}

TEST(Rx68, WaitingAndTimedOutStatesLookForTheStartByteLikeIdle) {
  // In each state, 00 FF are skipped without logging and the frame behind them counts as one good
  // frame.
  for (RxState rxState : {RxState::Idle, RxState::AwaitingReply, RxState::TimedOut}) {
    ProtocolHarness h;
    h.state.rxState = rxState;
    h.Rx68(HexBytes("00 FF") + HexBytes(kAngleFrame));
    EXPECT_EQ(h.paths.goodFrameCount, 1) << static_cast<int>(rxState);
    EXPECT_EQ(h.state.trafficLog, kAngleFrameLog) << static_cast<int>(rxState);  // dropped bytes are not logged
  }
}

TEST(Rx68, AnAcceptedReadingIsReportedAfterItsTextsAndItsLog) {
  ProtocolHarness h;
  h.Rx68(HexBytes(kAngleFrame));
  // The event carries the texts in roll, pitch, yaw order.
  EXPECT_EQ(h.events.calls, std::vector<std::string>{"reading 180.05 10.00 359.99"});
  // The log at the time of the call is the whole line, so the report comes after the sum byte and
  // its CR LF were logged.
  EXPECT_EQ(h.events.logAtLastCall, kAngleFrameLog);
}

// The synchronous acknowledgement is handled before the next byte of the chunk.
TEST(Rx68, AcknowledgementCompletesBeforeTheRestOfTheChunk) {
  ProtocolHarness h;
  AttitudeReading seenAtCompletion{1, 1, 1};
  int completions = 0;
  // The handler runs inside decoding and reads the state as it is at that moment.
  h.ui.SetHandler([&](UiMessage msg, std::uintptr_t, std::intptr_t) -> std::intptr_t {
    if (msg == UiMessage::WM_COMMAND_DONE) {
      ++completions;
      seenAtCompletion = h.state.attitudeReading;
      EXPECT_EQ(h.state.rxFrame.bytes[1], 4);  // the completion may read the reply
      EXPECT_EQ(h.state.trafficLog, "Rx: 68 04 00 0a 0e \r\n");  // and the log is complete
    }
    return 0;
  });
  h.Rx68(HexBytes("68 04 00 0A 0E") + HexBytes(kAngleFrame));
  EXPECT_EQ(completions, 1);
  // The reading was still default at completion, so the acknowledgement was handled before any
  // byte of the angle frame behind it.
  EXPECT_EQ(seenAtCompletion, AttitudeReading{});
  EXPECT_EQ(h.state.attitudeReading, (AttitudeReading{180.05, 10.0, 359.99}));
}

TEST(Rx68, ACommaLocaleChangesNoText) {
  // The numeric locale is saved so it can be put back, and a machine without this locale skips the
  // test.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  ProtocolHarness h;
  // The trailing reply sums to 06+87+10+57 = 0xF4, so its declination −5.7 is taken.
  h.Rx68(HexBytes(kAngleFrame) + HexBytes("68 06 00 87 10 57 F4"));
  // Restored right after decoding, before any check, so later tests run under the saved locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  const DisplayTexts& t = h.state.displayTexts;
  // A decimal-comma locale would turn locale-aware output into "180,05"; these texts keep the
  // point.
  EXPECT_EQ(t.roll + " " + t.pitch + " " + t.yaw + " " + t.declination,
            "180.05 10.00 359.99 -5.70");
  EXPECT_EQ(h.events.calls,
            (std::vector<std::string>{"reading 180.05 10.00 359.99", "label -5.70\xC2\xB0"}));
}

}  // namespace
}  // namespace orvane
