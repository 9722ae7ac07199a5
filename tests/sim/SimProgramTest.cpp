// orvane-sim as a program: its exit statuses and the life of its port link.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "SimProcess.h"
#include "sim/PortLink.h"
#include "sim/SimWire.h"
#include "support/TempRoot.h"

namespace orvane::sim {
namespace {

using namespace std::chrono_literals;
using test::ExitStatus;
using test::Spawn;
using test::WaitForLink;

TEST(SimProgram, HelpSucceedsAndABadCommandLineFails) {
  // Exit statuses: 0 for help and version, 2 for a command line that cannot be parsed, 1 for a
  // failure while starting up.
  EXPECT_EQ(ExitStatus(Spawn({"--help"})), 0);
  EXPECT_EQ(ExitStatus(Spawn({"--version"})), 0);
  EXPECT_EQ(ExitStatus(Spawn({"--model", "nonsense"})), 2);
  // "/" already exists and is a directory, so no control pipe can be made there.
  EXPECT_EQ(ExitStatus(Spawn({"--control", "/"})), 1) << "a control pipe that cannot be made";
}

TEST(SimProgram, RegistersItsPortAndRemovesItOnTermination) {
  // Each signal gets a fresh root, so a link left behind by the first run cannot satisfy the
  // second.
  for (int signal : {SIGTERM, SIGINT}) {
    test::TempRoot root;
    const auto link = PortLinkPath(root.Path(), 7);
    const pid_t pid = Spawn({"--root", root.Path().string(), "--com", "7"});
    ASSERT_TRUE(WaitForLink(link, true));
    // exists() follows the link, so this holds only while the device it leads to is there.
    EXPECT_TRUE(std::filesystem::exists(link));  // leads to a live device
    kill(pid, signal);
    // Exit status 0 even though the program was signalled: it catches the signal, removes its link
    // and exits normally.
    EXPECT_EQ(ExitStatus(pid), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link)) << signal;
  }
}

// Without --root, where the link goes depends on where the program lies: a copy under usr/bin
// registers under HOME's .config, and a copy in a portable root registers in that root's config
// folder.
TEST(SimProgram, APortNumberAloneRegistersWhereTheToolBesideItLooks) {
  // The same program copied into an installed prefix and into a portable root.
  test::TempRoot temp;
  namespace fs = std::filesystem;
  const fs::path home = temp.Path() / "home";
  const fs::path installed = temp.Path() / "usr/bin/orvane-sim";
  const fs::path portable = temp.Path() / "bin/orvane-sim";  // the TempRoot has config/
  fs::create_directories(installed.parent_path());
  fs::create_directories(home);
  for (const fs::path& copy : {installed, portable}) fs::copy_file(ORVANE_SIM_PATH, copy);
  struct Case {
    fs::path program, link;
  };
  for (const Case& c : {Case{installed, home / ".config/orvane/ports/COM9"},
                        Case{portable, temp.Config() / "ports/COM9"}}) {
    // HOME is pointed at a temporary folder and XDG_CONFIG_HOME is removed in the child, so the
    // installed copy's link lands in that folder and not in the real user's.
    const pid_t pid = Spawn({"--com", "9"}, c.program.string(), home.string());
    EXPECT_TRUE(WaitForLink(c.link, true)) << c.program;
    EXPECT_TRUE(fs::exists(c.link)) << c.program;  // leads to the live device
    kill(pid, SIGTERM);
    EXPECT_EQ(ExitStatus(pid), 0);
    EXPECT_FALSE(fs::is_symlink(c.link)) << c.program;
  }
}

TEST(SimProgram, HangsUpByItselfWhenAsked) {
  test::TempRoot root;
  const auto link = PortLinkPath(root.Path(), 8);
  const pid_t pid = Spawn({"--root", root.Path().string(), "--com", "8", "--hangup-after", "0.3"});
  ASSERT_TRUE(WaitForLink(link, true));
  // No kill here: ExitStatus just waits, and the program must end by itself after 0.3 s and remove
  // its link.
  EXPECT_EQ(ExitStatus(pid), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

/// Opens `device` raw at `baud`, sends `request` and returns what comes back within 300 ms.
std::string AskAt(const std::filesystem::path& device, int baud, const std::string& request) {
  test::CRawPort port(device, baud);
  if (!port.IsOpen()) return "open failed";
  // A failed Send yields an empty string, the same as no reply.
  return port.Send(request) ? port.Receive(0.3) : "";
}

TEST(SimProgram, UnderstandsOnlyAToolAtItsLineSpeed) {
  test::TempRoot root;
  const auto link = PortLinkPath(root.Path(), 7);
  const pid_t pid = Spawn({"--root", root.Path().string(), "--com", "7", "--baud", "19200",
                           "--declination", "-5.7"});
  ASSERT_TRUE(WaitForLink(link, true));
  const std::string query = Frame68(0, 0x07);
  // The simulator was started at 19200, so a query at 9600 or 115200 gets no reply at all within
  // the 300 ms.
  EXPECT_EQ(AskAt(link, 9600, query), "");
  EXPECT_EQ(AskAt(link, 115200, query), "");
  // Only the matching speed gets an answer, and it carries the declination set on the command
  // line.
  EXPECT_EQ(test::ToHex(AskAt(link, 19200, query)), "68 06 00 87 10 57 F4");
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitStatus(pid), 0);
}

TEST(SimProgram, AWakingModuleAnswersOnceItsWakeTimeAfterTheOpeningHasPassed) {
  test::TempRoot root;
  const auto link = PortLinkPath(root.Path(), 6);
  const pid_t pid = Spawn({"--root", root.Path().string(), "--com", "6", "--wake-after", "0.8"});
  ASSERT_TRUE(WaitForLink(link, true));
  // The clock is read before the port is opened, so the span measured below can only be longer
  // than the time the simulator counts from the opening.
  const auto opened = std::chrono::steady_clock::now();
  test::CRawPort port(link, 9600);
  ASSERT_TRUE(port.IsOpen());
  // The expected reply carries declination 0 because no --declination was given.
  const std::string query = Frame68(0, 0x07), reply = Frame68(0, 0x87, BcdDeclination(0));
  ASSERT_TRUE(port.Send(query));
  // 0.4 s after the opening is still inside the 0.8 s wake time, so nothing may come back yet.
  EXPECT_EQ(port.Receive(0.4), "") << "still powering up";
  // Asked again and again, as a probe that goes on listening does.
  std::string answer;
  // Each round sends the query again and listens for 0.2 s; the 10 s cap keeps a module that never
  // wakes from hanging the test.
  while (answer.empty() && std::chrono::steady_clock::now() - opened < 10s) {
    ASSERT_TRUE(port.Send(query));
    answer = port.Receive(0.2);
  }
  const std::chrono::duration<double> after = std::chrono::steady_clock::now() - opened;
  EXPECT_EQ(test::ToHex(answer), test::ToHex(reply));
  EXPECT_GE(after.count(), 0.8);
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitStatus(pid), 0);
}

}  // namespace
}  // namespace orvane::sim
