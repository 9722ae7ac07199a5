// orvane-sim as a program: its exit statuses and the life of its port link.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/TempRoot.h"
#include "sim/PortLink.h"
#include "sim/SimWire.h"

namespace orvane::sim {
namespace {

using namespace std::chrono_literals;

/// Runs `program` (the built orvane-sim by default); `home` replaces HOME and removes
/// XDG_CONFIG_HOME in the child.
pid_t Spawn(std::vector<std::string> args, const std::string& program = ORVANE_SIM_PATH,
            const std::string& home = {}) {
  args.insert(args.begin(), program);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!home.empty()) {
      setenv("HOME", home.c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForLink(const std::filesystem::path& link, bool present) {
  for (int i = 0; i < 1000; ++i) {
    if (std::filesystem::is_symlink(link) == present) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(SimProgram, HelpSucceedsAndABadCommandLineFails) {
  EXPECT_EQ(ExitStatus(Spawn({"--help"})), 0);
  EXPECT_EQ(ExitStatus(Spawn({"--version"})), 0);
  EXPECT_EQ(ExitStatus(Spawn({"--model", "nonsense"})), 2);
}

TEST(SimProgram, RegistersItsPortAndRemovesItOnTermination) {
  for (int signal : {SIGTERM, SIGINT}) {
    test::TempRoot root;
    const auto link = PortLinkPath(root.Path(), 7);
    const pid_t pid = Spawn({"--root", root.Path().string(), "--com", "7"});
    ASSERT_TRUE(WaitForLink(link, true));
    EXPECT_TRUE(std::filesystem::exists(link));  // leads to a live device
    kill(pid, signal);
    EXPECT_EQ(ExitStatus(pid), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link)) << signal;
  }
}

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
  EXPECT_EQ(ExitStatus(pid), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

/// Opens `device` raw at `baud`, sends `request` and returns what comes back within 300 ms.
std::string AskAt(const std::filesystem::path& device, int baud, const std::string& request) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return "open failed";
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  const speed_t speed = baud == 9600 ? B9600 : baud == 19200 ? B19200 : B115200;
  cfsetspeed(&t, speed);
  tcsetattr(fd, TCSANOW, &t);
  std::string reply;
  if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    const auto end = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) reply.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return reply;
}

TEST(SimProgram, UnderstandsOnlyAToolAtItsLineSpeed) {
  test::TempRoot root;
  const auto link = PortLinkPath(root.Path(), 7);
  const pid_t pid = Spawn({"--root", root.Path().string(), "--com", "7", "--baud", "19200",
                           "--declination", "-5.7"});
  ASSERT_TRUE(WaitForLink(link, true));
  const std::string query = Frame68(0, 0x07);
  EXPECT_EQ(AskAt(link, 9600, query), "");
  EXPECT_EQ(AskAt(link, 115200, query), "");
  EXPECT_EQ(test::ToHex(AskAt(link, 19200, query)), "68 06 00 87 10 57 F4");
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitStatus(pid), 0);
}

}  // namespace
}  // namespace orvane::sim
