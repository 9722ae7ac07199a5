// The serial engine when the device goes away or may not be opened.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/serial/SerialLinkFixture.h"
#include "sim/SimWire.h"

namespace orvane::test {
namespace {

// Whether any descriptor of this process still leads to `device`.
bool HoldsDevice(const std::string& device) {
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code ignored;
    const auto target = std::filesystem::read_symlink(fd.path(), ignored).string();
    if (target == device || target == device + " (deleted)") return true;
  }
  return false;
}

TEST_F(SerialLinkTest, AnUnpluggedDeviceParksTheReaderOnceAndAReplugOpensAgain) {
  sim::SimConfig streaming;
  streaming.frequencyCode = 1;
  streaming.autoRateHz = 100;
  StartModule(streaming);
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  ASSERT_TRUE(WaitFor([&] { return chunks.size() >= 5; }));

  const std::string device = terminal->SlavePath();
  const auto wakesBefore = port->ReaderWakeCount();
  runner->HangUp();  // the adapter is pulled while data flows
  ASSERT_TRUE(WaitFor([&] { return port->IsParked() && !prompts.empty(); }));
  EXPECT_LE(port->ReaderWakeCount() - wakesBefore, 10u);

  // The user is told once, and the device is let go (so it can come back under its name).
  WaitFor([] { return false; }, Ms(300));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(linkLost, std::vector<int>{12});  // and the device control is told, once
  EXPECT_EQ(prompts[0].caption, "Application Error");
  EXPECT_NE(prompts[0].text.find("\nPort: 12\n"), std::string::npos) << prompts[0].text;
  EXPECT_FALSE(HoldsDevice(device));
  EXPECT_FALSE(port->IsOpen());

  // Parked: the reader sleeps, and a write request in that state fails silently.
  const auto parkedWakes = port->ReaderWakeCount();
  Write(sim::Frame68(0, 0x04));
  WaitFor([] { return false; }, Ms(500));
  EXPECT_LE(port->ReaderWakeCount() - parkedWakes, 1u);
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_TRUE(port->ReaderAlive());

  // Close only forgets the dropped device; the next Open stops the parked reader first.
  port->Close();
  EXPECT_TRUE(port->ReaderAlive());
  EXPECT_FALSE(port->IsParked());

  StartModule(streaming);  // plugged in again, under the same port number
  chunks.clear();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  EXPECT_TRUE(WaitFor([&] { return chunks.size() >= 3; }));
  EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(SerialLinkTest, AHangUpOnAnIdleLineAlsoParksAndTellsOnce) {
  StartModule();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  runner->HangUp();
  ASSERT_TRUE(WaitFor([&] { return port->IsParked(); }));
  WaitFor([] { return false; }, Ms(200));
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_TRUE(chunks.empty());
}

TEST_F(SerialLinkTest, DestroyingTheEngineEndsAParkedReader) {
  StartModule();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  runner->HangUp();
  ASSERT_TRUE(WaitFor([&] { return port->IsParked(); }));
  port.reset();  // must not hang and must not leave the thread behind (that would abort)
  SUCCEED();
}

// Root ignores file permissions, so the refusal is produced in a child process that drops
// to the unprivileged user "nobody" before opening a device only root may open.
TEST(SerialPermission, APortTheUserMayNotOpenNamesTheGroupThatGrantsAccess) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to drop privileges in a child";
  TempRoot root;
  std::string error;
  auto terminal = sim::CPseudoTerminal::Open(&error);
  ASSERT_TRUE(terminal) << error;
  ASSERT_TRUE(sim::CreatePortLink(root.Path(), 4, terminal->SlavePath(), &error)) << error;
  for (const auto& folder : {root.Path(), root.Config(), root.Config() / "ports"})
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(terminal->SlavePath().c_str(), 0600), 0);
  struct stat info {};
  ASSERT_EQ(stat(terminal->SlavePath().c_str(), &info), 0);
  const group* owner = getgrgid(info.st_gid);
  ASSERT_NE(owner, nullptr);
  const std::string groupName = owner->gr_name;

  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    CRealClock clock;
    CCoreEventLoop loop(clock);
    CUiThread ui(loop);
    AppState state;
    state.lineSettings = {4, 9600, 'N'};
    CSerialPort port(ui, [](std::span<const std::uint8_t>, int) {});
    port.Ports().SetRoots({root.Config() / "ports"});
    const bool opened = port.Open(state.lineSettings);
    const auto& failure = port.LastOpenFailure();
    const std::string report =
        std::to_string(static_cast<int>(failure.reason)) + "\n" + failure.text;
    if (write(channel[1], report.data(), report.size()) < 0) _exit(4);
    _exit(opened ? 1 : 0);
  }
  close(channel[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "child could not drop privileges or opened the port";

  const auto newline = report.find('\n');
  ASSERT_NE(newline, std::string::npos) << report;
  EXPECT_EQ(report.substr(0, newline),
            std::to_string(static_cast<int>(OpenFailure::Reason::PermissionDenied)));
  const std::string text = report.substr(newline + 1);
  EXPECT_NE(text.find("COM4"), std::string::npos) << text;
  EXPECT_NE(text.find("permission denied"), std::string::npos) << text;
  EXPECT_NE(text.find("group \"" + groupName + "\""), std::string::npos) << text;
}

}  // namespace
}  // namespace orvane::test
