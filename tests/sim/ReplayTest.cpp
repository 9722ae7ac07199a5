// Playback of recordings by the simulated module: what files it takes and refuses (with the
// line), and that the module sends each row once, in order, at the recorded pace.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "sim/Replay.h"
#include "sim/SimWire.h"
#include "support/TempRoot.h"

namespace orvane::sim {
namespace {

// Header line a recording may start with, ending in CR LF; several cases below put it in front of
// their rows.
constexpr std::string_view kHeader = "Roll(\xA1\xE3),Pitch(\xA1\xE3),Yaw(\xA1\xE3),Time\r\n";

// Each expected row lists the file's second column before its first, and at is seconds after the
// first row: 9:5:3'42 to 9:5:3'142 is 100 ms, so 0.1.
TEST(Replay, ReadsTheToolsOwnFilesWithOrWithoutHeader) {
  const struct {
    const char* name;
    std::string text;
    std::vector<ReplayRow> rows;
  } cases[] = {
      {"header and rows", std::string(kHeader) + "1.50,-2.25,359.99,9:5:3'42 \r\n-0.01,0.00,0.10,9:5:3'142 \r\n",
       {{{-2.25, 1.5, 359.99}, 0}, {{0.0, -0.01, 0.1}, 0.1}}},
      {"after a roll-over: no header, LF only", "10.00,20.00,30.00,23:59:59'900 \n11.00,20.00,30.00,0:0:0'100 \n",
       {{{20, 10, 30}, 0}, {{20, 11, 30}, 0.2}}},
      {"the clock set back a little: at once", "1.00,2.00,3.00,12:0:1'0 \r\n1.00,2.00,3.00,12:0:0'500 \r\n",
       {{{2, 1, 3}, 0}, {{2, 1, 3}, 0}}},
  };
  // In the roll-over case 23:59:59'900 to 0:0:0'100 crosses midnight and gives 0.2 s; in the
  // set-back case 12:0:1'0 then 12:0:0'500 gives 0, so the later row plays at once.
  for (const auto& c : cases) {
    std::string error;
    const auto script = ParseReplay(c.text, error);
    ASSERT_TRUE(script) << c.name << ": " << error;
    ASSERT_EQ(script->rows.size(), c.rows.size()) << c.name;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(script->rows[i].attitude, c.rows[i].attitude) << c.name << " row " << i;
      EXPECT_NEAR(script->rows[i].at, c.rows[i].at, 1e-9) << c.name << " row " << i;
    }
  }
}

TEST(Replay, RefusesAnythingElseNamingTheLine) {
  // A valid row; the line numbers in the messages count from 1 and include the header when there
  // is one.
  const std::string row = "1.00,2.00,3.00,9:5:3'42 \r\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {row + row + "1.00,x2,3.00,9:5:3'42 \r\n", "line 3: the pitch \"x2\" is not a number"},
      {std::string(kHeader) + row + row + "1.00,2.00,3.0", "line 4: the line is cut off"},
      {row + "1.00,2.00,3.00,9:5:3'42 ", "line 2: the line is cut off"},
      {"Roll(deg),Pitch(deg),Yaw(deg),Time\r\n" + row, "line 1: not the header of a recording"},
      {"time,value\r\n", "line 1: expected four fields"},
      {row + "1.00,2.00,3.00\r\n", "line 2: expected four fields (roll,pitch,yaw,time), found 3"},
      {row + "1.00,2.00,3.00,4.00,9:5:3'42 \r\n", "line 2: expected four fields (roll,pitch,yaw,time), found 5"},
      {row + "1.00,2.00,3.00,25:5:3'42 \r\n", "line 2: the time \"25:5:3'42 \""},
      {row + "1.00,2.00,3.00,9:5:3'42\r\n", "line 2: the time"},
      {row + "1000.00,2.00,3.00,9:5:3'42 \r\n", "line 2: the roll 1000.00 is beyond"},
      {row + "nan,2.00,3.00,9:5:3'42 \r\n", "line 2: the roll \"nan\" is not a number"},
      {row + "\r\n", "line 2: expected four fields"},
      {std::string(kHeader), "no readings"},
      {"", "no readings"},
  };
  // Cases cover a non-number, a last line without its line end, a wrong header, wrong field
  // counts, hour 25, a time without its trailing space, a roll of 1000, nan, an empty line, and
  // files with no readings at all.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseReplay(c.text, error)) << c.text;
    // Only the start of the message is fixed; the parser may add detail after it.
    EXPECT_TRUE(error.starts_with(c.error)) << "got: " << error << "\nwanted: " << c.error;
  }
}

/// Angle frames a module sends between `from` and `to` seconds, in steps of 10 ms.
std::vector<std::string> FramesBetween(CSimModule& module, double from, double to) {
  // Ticks from `from` to `to` in 10 ms steps, then cuts everything sent into 14-byte pieces, the
  // size of one angle frame; a shorter rest at the end is dropped.
  std::vector<std::string> frames;
  std::string out;
  // The 1e-9 slack lets `to` itself be ticked despite rounding in the repeated 0.01 steps.
  for (double t = from; t <= to + 1e-9; t += 0.01) module.Tick(t, out);
  for (std::size_t pos = 0; pos + 14 <= out.size(); pos += 14) frames.push_back(out.substr(pos, 14));
  return frames;
}

TEST(Replay, TheModuleSendsEachRowOnceInOrderAtThePaceAndSpeedAsked) {
  std::string error;
  // Rows fall at 0, 0.5 and 1.0 s.
  auto script = ParseReplay("1.00,2.00,3.00,9:0:0'0 \r\n4.00,5.00,6.00,9:0:0'500 \r\n7.00,8.00,9.00,9:0:1'0 \r\n", error);
  ASSERT_TRUE(script) << error;
  // The config holds the script through a shared pointer to const, and both modules below use this
  // one script.
  const auto shared = std::make_shared<const ReplayScript>(*script);
  const auto frame = [](double pitch, double roll, double yaw) {
    // Frame a TRX110 sends for these angles: address 0, reply command 0x84, then three packed
    // angles in pitch, roll, yaw order.
    return Frame68(0, 0x84, BcdAngle(pitch) + BcdAngle(roll) + BcdAngle(yaw));
  };
  const std::string f1 = frame(2, 1, 3), f2 = frame(5, 4, 6), f3 = frame(8, 7, 9);

  SimConfig config;  // TRX110: pitch before roll
  config.replay = shared;
  CSimModule once(config);
  EXPECT_TRUE(FramesBetween(once, 0, 3).empty()) << "nothing before the tool opened the port";
  // Playback starts at 3.0, so the rows fall due at 3.0, 3.5 and 4.0.
  once.BeginReplay(3.0);
  once.BeginReplay(9.0);  // a later open changes nothing
  EXPECT_EQ(FramesBetween(once, 3.0, 3.45), (std::vector<std::string>{f1}));
  // f2 falls due at 3.5, inside this window.
  EXPECT_EQ(FramesBetween(once, 3.46, 3.95), (std::vector<std::string>{f2}));
  EXPECT_FALSE(once.ReplayEnded());
  EXPECT_EQ(FramesBetween(once, 3.96, 10), (std::vector<std::string>{f3}));
  EXPECT_TRUE(once.ReplayEnded());
  // Three rows sent, each once.
  EXPECT_EQ(once.ReplaySent(), 3u);
  std::string reply;
  once.Receive(Frame68(0, 0x04), 10, reply);
  EXPECT_EQ(reply, "") << "an angle query adds no reading";

  // At speed 2 the rows fall at 0, 0.25 and 0.5, and the mean spacing is 0.25, so the loop plays
  // f1 again at 0.75 and f2 at 1.0, while f3 at 1.25 lies past 1.01.
  config.replaySpeed = 2;
  config.replayLoop = true;
  CSimModule looped(config);
  looped.BeginReplay(0);
  // 0, 0.25, 0.5, then after the mean spacing again from 0.75 on.
  EXPECT_EQ(FramesBetween(looped, 0, 1.01), (std::vector<std::string>{f1, f2, f3, f1, f2}));
  EXPECT_FALSE(looped.ReplayEnded());
}

TEST(Replay, TheProgramRefusesADamagedFileWithItsLine) {
  test::TempRoot root;
  const auto file = root.Path() / "bad.csv";
  std::ofstream(file, std::ios::binary) << kHeader << "1.00,2.00,3.00,9:5:3'42 \r\n1.00,2,x,9:5:3'42 \r\n";
  const auto err = root.Path() / "err.txt";
  // Runs the simulator as a child with stderr sent to err.txt; _exit(127) is reached only if execl
  // fails, and it skips the destructors and exit handlers copied from the parent.
  const pid_t pid = fork();
  if (pid == 0) {
    freopen(err.c_str(), "w", stderr);
    execl(ORVANE_SIM_PATH, ORVANE_SIM_PATH, "--replay", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A refused file ends the program with status 2.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  const std::string text = test::ReadFile(err);
  EXPECT_NE(text.find("bad.csv: line 3: the yaw \"x\" is not a number"), std::string::npos) << text;
}

}  // namespace
}  // namespace orvane::sim
