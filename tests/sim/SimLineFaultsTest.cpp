// The module on a noisy line (--garble) and a module still powering up (--wake-after),
// without any I/O.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimModule.h"
#include "sim/SimWire.h"

namespace orvane::sim {
namespace {

SimConfig Streaming(double garble = 0, std::uint32_t seed = 1) {
  SimConfig config;
  config.still = true;
  config.attitude = {10.0, 180.05, 359.99};
  config.frequencyCode = 5;  // 50 angle frames a second
  config.garbleFraction = garble;
  config.seed = seed;
  return config;
}

/// Everything the module sends over `seconds` from `start`, ticked every millisecond, with an
/// angle query and a declination query at the start.
std::string Sent(CSimModule& module, double start = 1, double seconds = 1) {
  std::string out;
  module.Receive(Frame68(0, 0x04) + Frame68(0, 0x07), start, out);
  for (int ms = 0; ms <= seconds * 1000; ++ms) module.Tick(start + ms / 1000.0, out);
  return out;
}

TEST(SimGarble, ReplacesTheGivenShareOfEveryByteSentByAnotherOne) {
  CSimModule cleanModule(Streaming());
  const std::string clean = Sent(cleanModule);
  ASSERT_GT(clean.size(), 600u);
  const struct {
    double fraction;
    double low, high;  // share of the bytes changed
  } cases[] = {{0, 0, 0}, {0.05, 0.03, 0.07}, {0.3, 0.26, 0.34}, {1, 1, 1}};
  for (const auto& c : cases) {
    CSimModule module(Streaming(c.fraction));
    const std::string noisy = Sent(module);
    ASSERT_EQ(noisy.size(), clean.size()) << "a byte is replaced, never lost or added";
    std::size_t changed = 0, addresses = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) changed += noisy[i] != clean[i];
    // The clean bytes are frames only: 68, length, address, …
    for (std::size_t start = 0; start < clean.size();
         start += static_cast<std::uint8_t>(clean[start + 1]) + 1u)
      addresses += noisy[start + 2] != clean[start + 2];
    const double share = static_cast<double>(changed) / static_cast<double>(clean.size());
    EXPECT_GE(share, c.low) << c.fraction;
    EXPECT_LE(share, c.high) << c.fraction;
    EXPECT_EQ(addresses > 0, c.fraction > 0) << c.fraction << ": the address byte alike";
  }
}

TEST(SimGarble, TheSeedDecidesWhichBytes) {
  CSimModule a(Streaming(0.1, 7)), b(Streaming(0.1, 7)), other(Streaming(0.1, 8));
  const std::string first = Sent(a);
  EXPECT_EQ(first, Sent(b));
  EXPECT_NE(first, Sent(other));
}

TEST(SimWake, DeafAndMuteForItsWakeTimeAfterEachOpening) {
  SimConfig config = Streaming();
  config.wakeAfter = 0.8;
  CSimModule module(config);
  module.ToolOpened(2.0);
  EXPECT_EQ(Sent(module, 2.0, 0.79), "") << "asleep: no reply, no stream";
  EXPECT_EQ(module.ReceivedCount(), 0u) << "what arrives while asleep is not heard";
  EXPECT_NEAR(module.NextDue(2.5), 0.3, 1e-9) << "due when it wakes";

  std::string reply;
  module.Receive(Frame68(0, 0x07), 2.8, reply);
  EXPECT_EQ(reply, Frame68(0, 0x87, BcdDeclination(0)));
  // The stream starts when it wakes, at its rate, without the frames it slept through.
  const std::string awake = Sent(module, 2.8, 1.0);
  CWireSplitter splitter;
  int frames = 0;
  for (unsigned char b : awake) frames += splitter.Feed(b).has_value();
  EXPECT_NEAR(frames, 2 + 50, 2);

  module.ToolOpened(5.0);  // opened again: powering up again
  EXPECT_EQ(Sent(module, 5.0, 0.79), "");
  EXPECT_NE(Sent(module, 5.8, 0.1), "");
}

TEST(SimWake, WithoutAWakeTimeAnOpeningChangesNothing) {
  CSimModule module(Streaming());
  module.ToolOpened(1.0);
  EXPECT_NE(Sent(module, 1.0, 0.1), "");
}

}  // namespace
}  // namespace orvane::sim
