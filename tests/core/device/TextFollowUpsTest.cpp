// "#F33.6=1" after the text protocol's baud and installation settings: one for each, never
// lost to a full queue, never carried over to the next connection.

#include "core/device/DeviceFixture.h"
#include "core/device/PageOperations.h"
#include "core/protocol/TextCodec.h"

namespace orvane::test {
namespace {

const std::string kFollowUp = Text("#F33.6=1");

class TextFollowUpsTest : public DeviceFixture {
 protected:
  long Count(const std::string& message) const { return std::count(sent.begin(), sent.end(), message); }

  CPageOperations pages{device};
};

TEST_F(TextFollowUpsTest, EachTextInstallationClickGetsItsOwnFollowUpAndCloseCancelsThem) {
  Use(0, ProtocolKind::Text);
  Do([&] { return pages.SetInstallMode(0); });
  RunFor(Ms(200));
  Do([&] { return pages.SetInstallMode(1); });
  RunFor(Ms(600));
  EXPECT_EQ(Count(kFollowUp), 2);

  sent.clear();
  Do([&] { return pages.SetInstallMode(0); });
  device.ClosePort();
  ASSERT_TRUE(device.OpenPort({3, 9600, 'N'}));
  RunFor(Ms(5000));
  EXPECT_EQ(Count(kFollowUp), 0);  // it would have gone to the next connection
  EXPECT_EQ(events.finished.back().completion, Completion::PortLost);
}

// A follow-up that meets a full queue waits in it: nothing is lost in silence.
TEST_F(TextFollowUpsTest, AFollowUpMeetingAFullQueueStillGoesOut) {
  Use(0, ProtocolKind::Text);
  device.SetPolling(true, 100);  // the thread is not started: each message waits out its reply time
  Do([&] { return pages.SetInstallMode(1); });
  while (!device.QueueFull()) device.Codec().SendTextCommand(kTextSaveCal, TextValue('1'));
  RunFor(Ms(6000));
  EXPECT_EQ(Count(kFollowUp), 1);
  EXPECT_EQ(sent.back(), kFollowUp);
}

}  // namespace
}  // namespace orvane::test
