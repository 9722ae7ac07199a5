// A compass swing end to end: orvane-sim with a heading deviation, turned through eight
// headings by its control pipe as a turntable would, its yaw read over the pseudo-terminal
// by the tool's own frame decoder, and the fit recovering the deviation it was given.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <span>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "core/protocol/Frame68.h"
#include "core/swing/SwingFit.h"
#include "sim/PortLink.h"
#include "sim/SimWire.h"
#include "support/TempRoot.h"

namespace orvane::sim {
namespace {

TEST(SwingEndToEnd, TheFitRecoversTheDeviationOfTheTurnedModule) {
  // The same five coefficients as the --deviation argument below, in the order A to E.
  const double deviation[5] = {0.6, 1.8, -1.1, 0.35, -0.5};
  test::TempRoot root;
  const auto link = PortLinkPath(root.Path(), 5);
  const auto control = root.Path() / "turntable";
  int output = -1;
  const pid_t pid =
      test::Spawn({"--root", root.Path().string(), "--com", "5", "--attitude", "1.5,-2,0",
                   "--deviation", "0.6,1.8,-1.1,0.35,-0.5", "--control", control.string()},
                  ORVANE_SIM_PATH, {}, &output);
  ASSERT_TRUE(test::WaitForLink(link, true));
  // The simulator's first line on standard output confirms that it registered as COM5.
  EXPECT_NE(test::ReadLine(output, 10).find("registered as COM5"), std::string::npos);
  test::CRawPort port(link, 9600);
  // Opening a FIFO for writing blocks until a reader has it open, so the simulator must already be
  // reading its control pipe.
  const int turntable = open(control.c_str(), O_WRONLY);
  ASSERT_GE(turntable, 0);

  std::vector<swing::SwingReading> readings;
  for (int heading = 0; heading < 360; heading += 45) {
    const std::string line = "heading " + std::to_string(heading) + "\n";
    ASSERT_EQ(write(turntable, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    // The echoed "held at …" line shows the heading was applied before the angle query is sent.
    EXPECT_EQ(test::ReadLine(output, 10),
              "held at pitch 1.50, roll -2.00, heading " + std::to_string(heading) + ".00");
    ASSERT_TRUE(port.Send(Frame68(0, 0x04)));
    // Receive returns as soon as 14 bytes have arrived instead of waiting out the whole 5 s.
    const std::string frame = port.Receive(5, 14);
    const auto decoded = DecodeAngleFrame(
        std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()), 0);
    ASSERT_TRUE(decoded) << test::ToHex(frame);
    EXPECT_DOUBLE_EQ(decoded->reading.pitch, 1.5);
    EXPECT_DOUBLE_EQ(decoded->reading.roll, -2);
    // Each reading pairs the turntable's true heading with the yaw the module reports.
    readings.push_back({static_cast<double>(heading), decoded->reading.yaw});
  }
  close(turntable);
  kill(pid, SIGTERM);
  EXPECT_EQ(test::ExitStatus(pid), 0);
  close(output);
  // Ending on SIGTERM removes the control pipe the simulator created.
  EXPECT_FALSE(std::filesystem::exists(control)) << "the pipe it made is gone";

  const swing::SwingFit fit = swing::FitSwing(readings);
  for (std::size_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(fit.coefficients[i]) << swing::kCoefficientNames[i];
    EXPECT_NEAR(*fit.coefficients[i], deviation[i], 0.05) << swing::kCoefficientNames[i];
  }
  // The residual may hold only the rounding to hundredths that the angle frames apply to the yaw.
  EXPECT_LT(fit.residual->maxAbs, 0.01) << "only the hundredths the frames round to";
  // The fitted deviation must be large enough that the matching coefficients above cannot come
  // from a fit that is close to zero.
  EXPECT_GT(fit.deviation->maxAbs, 1.5);
}

}  // namespace
}  // namespace orvane::sim
