// The send path, the waiting command and the probe, through the real device control on a fake
// link and a manual clock.

#include <algorithm>

#include "core/device/DeviceFixture.h"
#include "core/device/PageOperations.h"
#include "core/device/SettingOperations.h"
#include "core/protocol/TextCodec.h"

namespace orvane::test {
namespace {

std::string Ack(std::uint8_t command) { return FromHex(Frame(command | 0x80)); }
const std::string kFollowUp = Text("#F33.6=1");

class DeviceControlTest : public DeviceFixture {
 protected:
  long Count(const std::string& message) const {
    return std::count(sent.begin(), sent.end(), message);
  }

  CSettingOperations settings{device};
  CPageOperations pages{device};
};

TEST_F(DeviceControlTest, ClicksDuringAnAwaitedReplyGoOutAfterItInOrder) {
  device.SetPolling(true, 100);  // the thread is not started: only the clicks send
  Do([&] { pages.SetThreshold(1); });
  Do([&] { pages.SetWorkMode(2); });
  Do([&] { pages.SetThreshold(3); });
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1})}));

  Receive(Ack(0x50));  // the reply frees the send path for one
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1}), Frame(0x10, {2})}));
  RunFor(Ms(300));  // no reply: its timeout frees it for the next
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1}), Frame(0x10, {2}), Frame(0x50, {3})}));
}

TEST_F(DeviceControlTest, AFullQueueRefusesTheClickAndCloseEmptiesIt) {
  device.SetPolling(true, 100);
  Do([&] { pages.SetThreshold(0); });
  for (std::size_t i = 0; i < CDeviceControl::kClickQueueSize; ++i)
    EXPECT_EQ(pages.SetThreshold(1), Outcome::Sent());
  EXPECT_EQ(pages.SetThreshold(2), Outcome::Refused(Refusal::Busy));
  EXPECT_EQ(settings.SetDeclination(1.0), Outcome::Refused(Refusal::Busy));

  device.ClosePort();
  device.OpenPort({3, 9600, 'N'});
  RunFor(Ms(2000));
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {0})}));  // nothing of the old line
}

TEST_F(DeviceControlTest, TheTextBaudSetIsFollowedUpAtTheOldRateBeforeTheReopenAtTheSentRate) {
  Use(0, ProtocolKind::Text);
  Do([&] { settings.SetModuleBaud(3); });  // 19200: 32 units of 600 bit/s
  RunFor(Ms(50));
  Receive(Text("#OK"));
  RunFor(Ms(1));
  ASSERT_EQ(events.finished.size(), 1u);
  EXPECT_EQ(events.finished[0].completion, Completion::Acknowledged);
  EXPECT_EQ(link.opens, 1);  // not yet: the follow-up goes first, at the old rate

  RunFor(Ms(460));
  EXPECT_EQ(sent, (std::vector<std::string>{Text("#BA4H=32T"), Kind(16), kFollowUp}));
  EXPECT_EQ(link.opens, 1);
  RunFor(Ms(200));
  EXPECT_EQ(link.opens, 2);
  EXPECT_EQ(link.lastLine.baudRate, 19200);
}

TEST_F(DeviceControlTest, EachTextInstallationClickGetsItsOwnFollowUpAndCloseCancelsThem) {
  Use(0, ProtocolKind::Text);
  Do([&] { pages.SetInstallMode(0); });
  RunFor(Ms(200));
  Do([&] { pages.SetInstallMode(1); });
  RunFor(Ms(600));
  EXPECT_EQ(Count(kFollowUp), 2);

  sent.clear();
  Do([&] { pages.SetInstallMode(0); });
  device.ClosePort();
  device.OpenPort({3, 9600, 'N'});
  RunFor(Ms(5000));
  EXPECT_EQ(Count(kFollowUp), 0);  // it would have gone to the next connection
  EXPECT_EQ(events.finished.back().completion, Completion::PortLost);
}

TEST_F(DeviceControlTest, AnAcknowledgementOfAnotherCommandCompletesNothing) {
  Do([&] { settings.SetDeclination(1.0); });
  Receive(Ack(0x0C));  // a late answer to an earlier frequency Set
  EXPECT_TRUE(events.finished.empty());
  EXPECT_EQ(state.pending.load().state, 1);
  Receive(Ack(0x06));
  ASSERT_EQ(events.finished.size(), 1u);
  EXPECT_EQ(events.finished[0].kind, CommandKind::SetDeclination);
  EXPECT_EQ(events.finished[0].completion, Completion::Acknowledged);
}

TEST_F(DeviceControlTest, AWaitingCommandIsRepeatedAsSentUntilItGetsNoAnswer) {
  const struct {
    ProtocolKind protocol;
    std::function<Outcome(CSettingOperations&)> set;
    std::string message;
    long followUps;  // within 2.9 s
  } cases[] = {
      {ProtocolKind::Frame68, [](CSettingOperations& o) { return o.SetDeclination(1.0); },
       Frame(0x06, {0x00, 0x10}), 0},
      {ProtocolKind::Text, [](CSettingOperations& o) { return o.SetModuleBaud(2); },
       Text("#BA4H=16T"), 3},
  };
  for (const auto& c : cases) {
    state.protocolKind = c.protocol;
    sent.clear();
    events.finished.clear();
    Do([&] { c.set(settings); });
    RunFor(Ms(2900));
    EXPECT_EQ(Count(c.message), 3);  // nothing polls, yet it is repeated
    EXPECT_EQ(Count(kFollowUp), c.followUps);
    EXPECT_EQ(Count(Frame(0x04)), 0);  // and no angle query comes between
    EXPECT_TRUE(events.finished.empty());

    RunFor(Ms(200));
    ASSERT_EQ(events.finished.size(), 1u);
    EXPECT_EQ(events.finished[0].completion, Completion::NoAnswer);
    EXPECT_EQ(state.pending.load().state, 0);
    sent.clear();
    RunFor(Ms(3000));
    EXPECT_EQ(Count(c.message), 0);
    EXPECT_EQ(events.finished.size(), 1u);  // told once
  }
}

TEST_F(DeviceControlTest, TheProbeLearnsTheAddressOfAModuleStreamingAtAnother) {
  device.StartProbe(ProbeQuery::Declination);
  const std::string frame = FromHex(Frame(0x84, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 5));
  Receive(frame);
  Receive(frame);  // two checked frames agree
  RunFor(Ms(500));
  ASSERT_EQ(events.probes.size(), 1u);
  EXPECT_EQ(events.probes[0].finding, ProbeResult::Finding::AutoOutput);
  EXPECT_EQ(events.probes[0].address, 5);
  EXPECT_EQ(state.deviceAddress.load(), 5);
  EXPECT_EQ(state.outputMode, OutputMode::Auto);
}

// One garbled frame (a flipped address byte) is no evidence of a module at another address.
TEST_F(DeviceControlTest, ASingleOrGarbledForeignFrameMovesNoAddress) {
  std::string garbled = FromHex(Frame(0x84, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0));
  garbled[2] = 0x19;  // the address byte flipped on the line; the sum no longer fits
  for (const std::string& heard : {garbled, FromHex(Frame(0x84, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 5))}) {
    events.probes.clear();
    device.StartProbe(ProbeQuery::Declination);
    Receive(heard);
    RunFor(Ms(500));
    ASSERT_EQ(events.probes.size(), 1u);
    EXPECT_EQ(events.probes[0].finding, ProbeResult::Finding::Silent);
    EXPECT_EQ(state.deviceAddress.load(), 0);
  }
}

// A module still powering up: the probe asks again and listens on, up to its limit.
TEST_F(DeviceControlTest, TheProbeListensOnWhileNothingAnswersUpToItsLimit) {
  device.SetProbeListenLimit(Ms(3000));
  device.StartProbe(ProbeQuery::Declination);
  RunFor(Ms(1600));
  EXPECT_TRUE(events.probes.empty());
  EXPECT_EQ(Count(Frame(0x07)), 4);  // at 0, 0.5, 1 and 1.5 s
  Receive(FromHex(Frame(0x87, {0x00, 0x10})));
  RunFor(Ms(500));
  ASSERT_EQ(events.probes.size(), 1u);
  EXPECT_EQ(events.probes[0].finding, ProbeResult::Finding::Answered);

  // Nothing at all: it gives up at its limit, not before.
  device.ClosePort();
  device.OpenPort({3, 9600, 'N'});
  events.probes.clear();
  device.StartProbe(ProbeQuery::Declination);
  RunFor(Ms(2900));
  EXPECT_TRUE(events.probes.empty());
  RunFor(Ms(200));
  ASSERT_EQ(events.probes.size(), 1u);
  EXPECT_EQ(events.probes[0].finding, ProbeResult::Finding::Silent);
}

TEST_F(DeviceControlTest, AWaitingCommandIsRepeatedUpToItsNoAnswerLimit) {
  device.SetNoAnswerLimit(Ms(10000));
  Do([&] { settings.SetDeclination(5.0); });
  RunFor(Ms(9900));
  EXPECT_TRUE(events.finished.empty());
  EXPECT_EQ(Count(Frame(0x06, {0x00, 0x50})), 10);  // sent, then once a second
  Receive(Ack(0x06));  // late, but within the limit
  ASSERT_EQ(events.finished.size(), 1u);
  EXPECT_EQ(events.finished[0].completion, Completion::Acknowledged);
}

// Stopped polling, four clicks at once: each reaches the wire before the next is handed over,
// so none replaces another the reader has not written yet.
TEST_F(DeviceControlTest, QueuedClicksReachTheWireOneAtATimeInOrder) {
  link.holdWrites = true;
  for (int entry : {1, 2, 3, 4}) EXPECT_EQ(pages.SetThreshold(entry), Outcome::Sent());
  ASSERT_EQ(link.writes.size(), 1u);
  EXPECT_TRUE(device.HasWorkDue());
  for (std::uint64_t written = 1; written <= 4; ++written) {
    link.finished = written;
    ui.Post(UiMessage::WM_TX_DONE, written);
    RunFor(Ms(1));
  }
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x50, {1}), Frame(0x50, {2}), Frame(0x50, {3}),
                                            Frame(0x50, {4})}));
  EXPECT_FALSE(device.HasWorkDue());
}

// A repeat or a follow-up that meets a full queue waits in it: nothing is lost in silence.
TEST_F(DeviceControlTest, AFollowUpMeetingAFullQueueStillGoesOut) {
  Use(0, ProtocolKind::Text);
  device.SetPolling(true, 100);  // the thread is not started: each message waits out its reply time
  Do([&] { pages.SetInstallMode(1); });
  while (!device.QueueFull()) device.Codec().SendTextCommand(kTextSaveCal, TextValue('1'));
  RunFor(Ms(6000));
  EXPECT_EQ(Count(kFollowUp), 1);
  EXPECT_EQ(sent.back(), kFollowUp);
}

TEST_F(DeviceControlTest, ARepeatMeetingAFullQueueStillGoesOut) {
  link.holdWrites = true;  // the Set stays on its way while the clicks fill the queue
  Do([&] { settings.SetDeclination(5.0); });
  while (!device.QueueFull()) ASSERT_EQ(pages.SetThreshold(1), Outcome::Sent());
  RunFor(Ms(1000));  // the repeat is due now
  for (int i = 0; i < 40; ++i) {
    link.finished = link.requested;
    ui.Post(UiMessage::WM_TX_DONE, link.requested);
    RunFor(Ms(1));
  }
  EXPECT_EQ(Count(Frame(0x06, {0x00, 0x50})), 2);  // sent, then repeated after the clicks
  EXPECT_EQ(Count(Frame(0x50, {1})), static_cast<long>(CDeviceControl::kClickQueueSize));
}

// One poll an hour, then ten a second: the thread asleep for the hour is woken at once.
TEST(DeviceControlPolling, ANewPollingRateWakesTheSleepingPollingThread) {
  CRealClock clock;
  CCoreEventLoop loop{clock};
  CUiThread ui{loop};
  DeviceTestState state;
  FakeLink link;
  RecordedEvents events;
  CDeviceControl device{state, state, ui, clock, link, events};
  device.OpenPort({3, 9600, 'N'});
  device.StartPollingThread();
  const auto polls = [&] {
    return std::count(link.writes.begin(), link.writes.end(), FromHex(Frame(0x04)));
  };
  device.SetPolling(true, 3'600'000);
  loop.RunUntil([&] { return polls() >= 1; }, Ms(5000));
  ASSERT_EQ(polls(), 1);
  device.SetPolling(true, 100);
  loop.RunUntil([&] { return polls() >= 2; }, Ms(5000));
  EXPECT_GE(polls(), 2);
  device.Shutdown();
}

TEST_F(DeviceControlTest, ValuesThatOverflowOrAreNotNumbersGetNoFurther) {
  EXPECT_EQ(settings.SetPollingRate(1e-9), Outcome::Sent());
  EXPECT_GT(state.pollPeriodMs.load(), 0);

  Use(0, ProtocolKind::Text);
  for (const char* sentence : {"$ORATT,nan,Y,1.0,P,2.0,R", "$ORATT,1.0,Y,inf,P,2.0,R"}) {
    const int before = device.Receive().missCount;
    Receive(Text(sentence));
    EXPECT_EQ(device.Receive().missCount, before + 1) << sentence;
    EXPECT_EQ(state.attitudeReading.yaw, 0.0) << sentence;
  }
}

}  // namespace
}  // namespace orvane::test
