// The command that waits for its acknowledgement: repeated as sent, ended by its own
// acknowledgement, by the no-answer limit or by the port closing, and completed by kind.

#include "core/device/DeviceFixture.h"
#include "core/device/PageOperations.h"
#include "core/device/SettingOperations.h"

namespace orvane::test {
namespace {

std::string Ack(std::uint8_t command) { return FromHex(Frame(command | 0x80)); }
const std::string kFollowUp = Text("#F33.6=1");

class AwaitedCommandTest : public DeviceFixture {
 protected:
  long Count(const std::string& message) const { return std::count(sent.begin(), sent.end(), message); }

  CSettingOperations settings{device};
  CPageOperations pages{device};
};

TEST_F(AwaitedCommandTest, AnAcknowledgementOfAnotherCommandCompletesNothing) {
  Do([&] { return settings.SetDeclination(1.0); });
  Receive(Ack(0x0C));  // a late answer to an earlier frequency Set
  EXPECT_TRUE(events.finished.empty());
  EXPECT_EQ(state.pending.load().state, 1);
  Receive(Ack(0x06));
  ASSERT_EQ(events.finished.size(), 1u);
  EXPECT_EQ(events.finished[0].kind, CommandKind::SetDeclination);
  EXPECT_EQ(events.finished[0].completion, Completion::Acknowledged);
}

TEST_F(AwaitedCommandTest, AWaitingCommandIsRepeatedAsSentUntilItGetsNoAnswer) {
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
    Do([&] { return c.set(settings); });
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

TEST_F(AwaitedCommandTest, AWaitingCommandIsRepeatedUpToItsNoAnswerLimit) {
  device.SetNoAnswerLimit(Ms(10000));
  Do([&] { return settings.SetDeclination(5.0); });
  RunFor(Ms(9900));
  EXPECT_TRUE(events.finished.empty());
  EXPECT_EQ(Count(Frame(0x06, {0x00, 0x50})), 10);  // sent, then once a second
  Receive(Ack(0x06));  // late, but within the limit
  ASSERT_EQ(events.finished.size(), 1u);
  EXPECT_EQ(events.finished[0].completion, Completion::Acknowledged);
}

TEST_F(AwaitedCommandTest, ClosingThePortEndsTheWaitWithPortLost) {
  Do([&] { return settings.SetDeclination(5.0); });
  device.ClosePort();
  ASSERT_EQ(events.finished.size(), 1u);
  EXPECT_EQ(events.finished[0].kind, CommandKind::SetDeclination);
  EXPECT_EQ(events.finished[0].completion, Completion::PortLost);
  RunFor(Ms(5000));
  EXPECT_EQ(events.finished.size(), 1u);  // no repeat, no second end
  EXPECT_EQ(sent, (std::vector<std::string>{Frame(0x06, {0x00, 0x50}), Kind(17)}));
}

// The sampling calibration's stop shows the X/Y/Z its own reply carries, and no others: an
// acknowledgement without them (a status 0, a bare one) has nothing to show.
TEST_F(AwaitedCommandTest, TheCalibrationStopShowsOnlyTheResultsItsReplyCarries) {
  Use(8, ProtocolKind::Frame68);
  const struct {
    const char* name;
    std::string reply;
    std::vector<std::vector<int>> results;
  } cases[] = {
      {"status, X, Y, Z", FromHex(Frame(0x89, {0, 87, 92, 45})), {{87, 92, 45}}},
      {"a failed calibration", FromHex(Frame(0x89, {1, 87, 92, 45})), {}},
      {"a status 0 only", FromHex(Frame(0x89, {0})), {}},
      {"a bare acknowledgement", FromHex(Frame(0x89)), {}},
  };
  for (const auto& c : cases) {
    Receive(FromHex(Frame(0x89, {9, 9, 9, 9})));  // an earlier reply, nothing waiting
    events.results.clear();
    events.finished.clear();
    Do([&] { return pages.StopCalibration(); });
    Receive(c.reply);
    RunFor(Ms(1));
    ASSERT_EQ(events.finished.size(), 1u) << c.name;
    EXPECT_EQ(events.finished[0].completion, Completion::Acknowledged) << c.name;
    EXPECT_EQ(events.results, c.results) << c.name;
  }
}

}  // namespace
}  // namespace orvane::test
