// The probe after opening: what it heard decides the output mode, and a module at an address
// nobody told us is believed only when two checked frames agree.

#include "core/device/DeviceFixture.h"

namespace orvane::test {
namespace {

class ProbeTest : public DeviceFixture {
 protected:
  long Count(const std::string& message) const { return std::count(sent.begin(), sent.end(), message); }
};

TEST_F(ProbeTest, TheProbeLearnsTheAddressOfAModuleStreamingAtAnother) {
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
TEST_F(ProbeTest, ASingleOrGarbledForeignFrameMovesNoAddress) {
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
TEST_F(ProbeTest, TheProbeListensOnWhileNothingAnswersUpToItsLimit) {
  device.SetProbeListenLimit(Ms(3000));
  device.StartProbe(ProbeQuery::Declination);
  RunFor(Ms(1600));
  EXPECT_TRUE(events.probes.empty());
  EXPECT_EQ(Count(Frame(0x07)), 4);  // at 0, 0.5, 1 and 1.5 s
  Receive(FromHex(Frame(0x87, {0x00, 0x10})));
  RunFor(Ms(500));
  ASSERT_EQ(events.probes.size(), 1u);
  EXPECT_EQ(events.probes[0].finding, ProbeResult::Finding::Answered);
  EXPECT_TRUE(state.pollingActive);

  // Nothing at all: it gives up at its limit, not before.
  device.ClosePort();
  ASSERT_TRUE(device.OpenPort({3, 9600, 'N'}));
  events.probes.clear();
  device.StartProbe(ProbeQuery::Declination);
  RunFor(Ms(2900));
  EXPECT_TRUE(events.probes.empty());
  RunFor(Ms(200));
  ASSERT_EQ(events.probes.size(), 1u);
  EXPECT_EQ(events.probes[0].finding, ProbeResult::Finding::Silent);
}

// The text protocol counts no frames: sentences arriving unasked during the probe, and only
// those, mean auto output.
TEST_F(ProbeTest, SentencesDuringTheProbeMeanAutoOutput) {
  Use(0, ProtocolKind::Text);
  const std::string sentence = Text("$X,1,A,2,B,3,C");
  Receive(sentence);  // before the probe: not its evidence
  device.StartProbe(ProbeQuery::None);
  RunFor(Ms(500));
  ASSERT_EQ(events.probes.size(), 1u);
  EXPECT_EQ(events.probes[0].finding, ProbeResult::Finding::Silent);
  device.StartProbe(ProbeQuery::None);
  Receive(sentence);
  RunFor(Ms(500));
  ASSERT_EQ(events.probes.size(), 2u);
  EXPECT_EQ(events.probes[1].finding, ProbeResult::Finding::AutoOutput);
  EXPECT_TRUE(sent.empty());  // ProbeQuery::None only listens
}

}  // namespace
}  // namespace orvane::test
