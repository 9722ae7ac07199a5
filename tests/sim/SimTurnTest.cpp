// Turning the module while it runs: its heading deviation, the lines of the control pipe
// and the pipe itself.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

#include "sim/ControlLine.h"
#include "sim/ControlPipe.h"
#include "sim/SimModule.h"
#include "sim/SimWire.h"
#include "support/TempRoot.h"

namespace orvane::sim {
namespace {

using test::ToHex;

const HeadingDeviation kDeviation{1.5, -2, 0.5, 0.25, -0.75};

// A + B sin h + C cos h + D sin 2h + E cos 2h with kDeviation's coefficients and h in radians. At
// 90°: 1.5 − 2 + 0 + 0 + 0.75 = 0.25, so the module reports 89.75.
double DeviationAt(double heading) {
  const double h = heading * std::numbers::pi / 180;
  return 1.5 - 2 * std::sin(h) + 0.5 * std::cos(h) + 0.25 * std::sin(2 * h) -
         0.75 * std::cos(2 * h);
}

// The reported yaw is the held heading minus the deviation at that heading, brought back into 0 to
// 360 when it falls below zero.
TEST(SimDeviation, TheReportedYawIsTheTrueHeadingLessTheDeviationOnTheCircle) {
  const struct {
    double heading;
    double yaw;
  } cases[] = {
      {90, 90 - DeviationAt(90)},
      {200, 200 - DeviationAt(200)},
      {0, 360 - DeviationAt(0)},  // 0 − 0.25: below north is just below 360
      {359, 359 - DeviationAt(359)},
  };
  for (const auto& c : cases) {
    SimConfig config;
    config.still = true;
    // Pitch 3 and roll −4 must come back unchanged; only the yaw is deviated.
    config.attitude = {3, -4, c.heading};
    config.deviation = kDeviation;
    CSimModule module(config);
    const Attitude a = module.AttitudeAt(0);
    EXPECT_NEAR(a.yaw, c.yaw, 1e-9) << c.heading;
    EXPECT_EQ(a.pitch, 3);
    EXPECT_EQ(a.roll, -4);
    // The angle frame carries the same yaw, to the hundredth.
    std::string reply;
    // Query 0x04 is answered with frame 0x84, which carries pitch, roll and yaw in BCD, so the
    // deviated yaw reaches the wire as well.
    module.Receive(Frame68(0, 0x04), 0, reply);
    EXPECT_EQ(ToHex(reply), ToHex(Frame68(0, 0x84, BcdAngle(3) + BcdAngle(-4) + BcdAngle(c.yaw))))
        << c.heading;
  }
  // A moving module is deviated alike.
  SimConfig moving;
  moving.deviation = kDeviation;
  // A module with the default config gives the undeviated heading at each time t, and the deviated
  // module has to report that heading less its deviation at the same t.
  CSimModule deviated(moving), plain{SimConfig{}};
  for (double t : {0.5, 4.0, 11.0}) {
    const double heading = plain.AttitudeAt(t).yaw;
    EXPECT_NEAR(deviated.AttitudeAt(t).yaw, heading - DeviationAt(heading), 1e-9) << t;
  }
}

TEST(SimControl, LinesHoldTheModuleStillAtANewAttitude) {
  const struct {
    const char* name;
    bool still;  // started with --attitude 1,2,3
    std::vector<const char*> lines;
    Attitude held;
  } cases[] = {
      {"a heading levels a moving module", false, {"heading 45"}, {0, 0, 45}},
      {"a heading keeps the pitch and roll", true, {"heading 90"}, {1, 2, 90}},
      {"an attitude", false, {"attitude 5,-3,270"}, {5, -3, 270}},
      {"one after another", true, {"attitude 5,-3,270", "heading 10"}, {5, -3, 10}},
      {"headings on the circle", false, {"heading 370"}, {0, 0, 10}},
      {"", false, {"heading -90"}, {0, 0, 270}},
      {"spaces and a carriage return", false, {"  heading   45.5 \r"}, {0, 0, 45.5}},
  };
  for (const auto& c : cases) {
    SimConfig config;
    config.still = c.still;
    config.attitude = {1, 2, 3};
    CSimModule module(config);
    ControlOutcome outcome;
    // Only the outcome of the last line is kept; every line in a case is expected to be taken.
    for (const char* line : c.lines) outcome = ApplyControlLine(line, module);
    EXPECT_TRUE(outcome.taken) << c.name;
    EXPECT_EQ(module.Held(), c.held) << c.name;
    // A held module does not move with time: its attitude at 0 s and at 7 s are the same.
    EXPECT_EQ(module.AttitudeAt(0), module.AttitudeAt(7)) << c.name << ": held still";
    EXPECT_EQ(module.AttitudeAt(0), c.held) << c.name;
  }
  CSimModule module{SimConfig{}};
  // The reply text gives all three angles with two decimals.
  EXPECT_EQ(ApplyControlLine("heading 90", module).text,
            "held at pitch 0.00, roll 0.00, heading 90.00");
}

TEST(SimControl, RefusesLinesItDoesNotUnderstandAndLeavesTheModuleAsItWas) {
  // Refused lines are those with a missing value, a non-number, nan, an extra value, the wrong
  // count of angles, an unknown word, or the right word in capitals.
  for (const char* line : {"heading", "heading x", "heading nan", "heading 45 90", "attitude 1,2",
                           "attitude 1,2,3,4", "turn 45", "HEADING 45"}) {
    CSimModule module{SimConfig{}};
    const ControlOutcome outcome = ApplyControlLine(line, module);
    EXPECT_FALSE(outcome.taken) << line;
    EXPECT_NE(outcome.text.find("not understood"), std::string::npos) << line;
    EXPECT_FALSE(module.Held()) << line;
  }
  CSimModule module{SimConfig{}};
  // A line of only spaces is taken but does nothing and says nothing.
  const ControlOutcome empty = ApplyControlLine("  ", module);
  EXPECT_TRUE(empty.taken);
  EXPECT_EQ(empty.text, "");
  EXPECT_FALSE(module.Held());
}

TEST(ControlPipe, MadeWhenMissingReadsWholeLinesAndIsRemovedWithIt) {
  test::TempRoot root;
  const auto path = root.Path() / "turn";
  std::string error;
  {
    // Open makes the named pipe when none is there; on failure it gives a null result and fills
    // `error`.
    auto pipe = CControlPipe::Open(path, &error);
    ASSERT_TRUE(pipe) << error;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // Writers come and go, as `echo … > PATH` does; the pipe does not end with them.
    for (const std::string text : {"heading 45\nattitude 1,", "2,3\n", "heading 9"}) {
      const int writer = open(path.c_str(), O_WRONLY);
      ASSERT_GE(writer, 0);
      ASSERT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      close(writer);
    }
    EXPECT_EQ(pipe->ReadLines(), (std::vector<std::string>{"heading 45", "attitude 1,2,3"}));
    EXPECT_TRUE(pipe->ReadLines().empty()) << "heading 9 waits for its end";
    // A 1000-byte line comes back as a single line cut to kMaxLine bytes.
    const std::string longLine = std::string(1000, 'x') + "\n";
    const int writer = open(path.c_str(), O_WRONLY);
    ASSERT_EQ(write(writer, longLine.data(), longLine.size()),
              static_cast<ssize_t>(longLine.size()));
    close(writer);
    const auto lines = pipe->ReadLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), CControlPipe::kMaxLine);
  }
  // The pipe that Open made is removed when its owner is destroyed at the end of the block.
  EXPECT_FALSE(std::filesystem::exists(path)) << "made here, so removed";

  // One that was there stays; anything else than a pipe is refused.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // A named pipe that already existed is kept when the owner is reset.
  CControlPipe::Open(path, &error).reset();
  EXPECT_TRUE(std::filesystem::exists(path));
  const auto file = root.Path() / "file";
  std::ofstream(file) << "x";
  EXPECT_FALSE(CControlPipe::Open(file, &error));
  EXPECT_NE(error.find("not a named pipe"), std::string::npos) << error;
  // A path whose folders do not exist fails as well.
  EXPECT_FALSE(CControlPipe::Open(root.Path() / "no/such/folder/turn", &error));
}

}  // namespace
}  // namespace orvane::sim
