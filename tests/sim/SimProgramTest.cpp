// orvane-sim as a program: its exit statuses and the life of its port link.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/TempRoot.h"
#include "sim/PortLink.h"

namespace orvane::sim {
namespace {

using namespace std::chrono_literals;

pid_t Spawn(std::vector<std::string> args) {
  args.insert(args.begin(), ORVANE_SIM_PATH);
  const pid_t pid = fork();
  if (pid == 0) {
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

TEST(SimProgram, HangsUpByItselfWhenAsked) {
  test::TempRoot root;
  const auto link = PortLinkPath(root.Path(), 8);
  const pid_t pid = Spawn({"--root", root.Path().string(), "--com", "8", "--hangup-after", "0.3"});
  ASSERT_TRUE(WaitForLink(link, true));
  EXPECT_EQ(ExitStatus(pid), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

}  // namespace
}  // namespace orvane::sim
