// The send path, the waiting command and the probe, through the real device control on a fake
// link and a manual clock.

#include <algorithm>

#include "core/device/DeviceFixture.h"
#include "core/device/PageOperations.h"
#include "core/device/SettingOperations.h"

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
  Receive(FromHex(Frame(0x84, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 5)));
  RunFor(Ms(500));
  ASSERT_EQ(events.probes.size(), 1u);
  EXPECT_EQ(events.probes[0].finding, ProbeResult::Finding::AutoOutput);
  EXPECT_EQ(events.probes[0].address, 5);
  EXPECT_EQ(state.deviceAddress.load(), 5);
  EXPECT_EQ(state.outputMode, OutputMode::Auto);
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
