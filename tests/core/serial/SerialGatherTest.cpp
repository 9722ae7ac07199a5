// The reader lets a stream gather in the driver, but never keeps a reply, the first bytes
// on a quiet line or a shutdown waiting for it.

#include <chrono>
#include <thread>

#include "core/serial/SerialLinkFixture.h"
#include "sim/SimWire.h"

namespace orvane::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

TEST_F(SerialLinkTest, AStreamCrossesInFewChunksWhileAReplyAndTheFirstBytesCrossAtOnce) {
  // A gather time far longer than anything below may take, so that waiting it out shows.
  constexpr Ms kGather(5000);
  constexpr Ms kAtOnce(2500);
  port->SetGatherTime(kGather);
  sim::SimConfig streaming;
  streaming.frequencyCode = 1;
  streaming.autoRateHz = 50;
  streaming.declination = 3.5;
  StartModule(streaming);
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;

  // The first frame on the quiet line is handed over as it comes.
  ASSERT_TRUE(WaitFor([&] { return !chunks.empty(); }, kAtOnce));
  // From then on the line is busy: frames stay in the driver.
  const std::size_t chunksBefore = chunks.size();
  const std::size_t bytesBefore = AllReceived().size();
  WaitFor([] { return false; }, Ms(400));  // about 20 frames
  EXPECT_LE(chunks.size() - chunksBefore, 1u);

  // A query's reply does not wait for the gather time; the frames gathered meanwhile come
  // with it or just before it.
  const std::string reply = sim::Frame68(0, 0x87, sim::BcdDeclination(3.5));
  Write(sim::Frame68(0, 0x07));
  ASSERT_TRUE(WaitFor([&] { return AllReceived().find(reply) != std::string::npos; }, kAtOnce));
  EXPECT_LE(chunks.size() - chunksBefore, 3u);
  EXPECT_GE(AllReceived().size() - bytesBefore, 10 * 14u);

  // Nor does closing wait for it.
  WaitFor([] { return false; }, Ms(300));  // the reader is gathering again
  const auto closing = SteadyClock::now();
  port->Close();
  EXPECT_LT(SteadyClock::now() - closing, kAtOnce);
  EXPECT_FALSE(port->ReaderAlive());
}

TEST_F(SerialLinkTest, WhileTheUiThreadHasNotTakenAChunkTheNextBytesWaitInTheDriver) {
  port->SetGatherTime(Ms(0));  // every frame read as it comes
  sim::SimConfig streaming;
  streaming.frequencyCode = 1;
  streaming.autoRateHz = 50;
  StartModule(streaming);
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  ASSERT_TRUE(WaitFor([&] { return AllReceived().size() >= 3 * 14; }));

  // The UI thread stops taking chunks for long enough to receive about twenty frames: the
  // reader has handed over at most the one it read last, and reads nothing more meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_LE(port->BytesRead() - AllReceived().size(), 2 * 14u);

  // Once it takes them again, the bytes that waited come, none lost.
  const std::size_t before = AllReceived().size();
  ASSERT_TRUE(WaitFor([&] { return AllReceived().size() >= before + 15 * 14; }));
  EXPECT_TRUE(WaitFor([&] { return AllReceived().size() == port->BytesRead(); }, Ms(1000)));
}

}  // namespace
}  // namespace orvane::test
