// The window as a program (its own process, its own X server): SIGTERM, SIGINT and SIGHUP close
// it as its close button does, also while a message box or the folder dialog is open, and so
// does the X server going away — every row recorded from a played-back recording is in the
// files. The test binary runs itself as the window ("--as-window"), through the program's own
// start-up; the window then starts recording and opens the simulated module's port.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/window/MainWindowIds.h"
#include "gui/app/OrvaneApp.h"
#include "gui/app/OrvaneDlg.h"
#include "support/CliHarness.h"
#include "support/Recordings.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

int RunAsWindow(const std::string& modal) {
  static char name[] = "orvane";
  static char* argv[] = {name, nullptr};
  // Started in the runtime root's bin folder: the root's portable layout.
  const AppPaths paths = AppPaths::Portable(std::filesystem::current_path().parent_path());
  return COrvaneApp::Run(1, argv, paths, [modal](COrvaneDlg& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog, modal] {
      dialog.Core().OnClick(mainwnd::kRecordStartStop);
      dialog.Core().OnClick(mainwnd::kOpenClose);
      std::printf("recording to %s\n", dialog.Core().Recorder().RecordFilePath().c_str());
      std::fflush(stdout);
      // A box or the folder dialog stays open over the window until the end.
      if (modal == "box")
        QTimer::singleShot(100, &dialog, [&dialog] {
          dialog.Host().Prompt("A box left open", "Message", PromptIcon::Information);
        });
      if (modal == "folder")
        QTimer::singleShot(100, &dialog, [&dialog] { dialog.Core().OnClick(mainwnd::kBrowse); });
    });
  });
}

/// A private X server, so the test can take it away.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    display_ = number.empty() ? "" : ":" + number;
  }
  ~Xvfb() { Stop(); }
  const std::string& Display() const { return display_; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

/// Waits for `pid` up to `limit`; its wait status, or -1 (then it is killed).
int WaitExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(20ms);
  }
  return status;
}

TEST(WindowShutdown, EveryRecordedRowIsWrittenWhenTheWindowIsEndedFromOutside) {
  const struct {
    const char* name;
    const char* modal;
    int signal;  // 0: the X server goes away
  } cases[] = {
      {"SIGTERM with a message box open", "box", SIGTERM},
      {"SIGINT with the folder dialog open", "folder", SIGINT},
      {"SIGHUP", "none", SIGHUP},
      {"the X server gone", "none", 0},
  };
  for (const auto& c : cases) {
    test::TempRoot input;
    const auto values = test::WriteRecording(input.Path() / "in.csv", 40, 25);
    test::CliHarness sim("TRX110", {"--replay", (input.Path() / "in.csv").string()});
    ASSERT_TRUE(sim.Ready()) << c.name;
    const auto root = sim.Root();
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "data");
    std::ofstream(root / "config" / "Config.ini")
        << "[Config]\nLANGUAGE=EN\nMODEL=TRX110\nPROTOCOL=0\nCOM=7\nBAUD=2\nPARITY=0\nPATH="
        << (root / "data").string() << "\n";
    Xvfb x;
    ASSERT_FALSE(x.Display().empty()) << c.name;

    const pid_t window = fork();
    if (window == 0) {
      if (chdir((root / "bin").c_str()) != 0) _exit(126);
      setenv("DISPLAY", x.Display().c_str(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      freopen((root / "window.out").c_str(), "w", stdout);
      freopen((root / "window.err").c_str(), "w", stderr);
      execl("/proc/self/exe", "window", "--as-window", c.modal, static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_TRUE(test::WaitForText(root / "window.out", "recording to", 60)) << c.name;
    ASSERT_TRUE(test::WaitForText(sim.SimOutput(), "replay ended", 60)) << c.name;
    std::this_thread::sleep_for(700ms);  // the last frames reach the window
    if (c.signal)
      kill(window, c.signal);
    else
      x.Stop();
    const int status = WaitExit(window, 60s);
    const std::string err = test::ReadWholeFile(root / "window.err");
    ASSERT_NE(status, -1) << c.name << " did not end\n" << err;
    EXPECT_TRUE(WIFEXITED(status)) << c.name << " ended by a signal: " << status << '\n' << err;
    if (c.signal) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << '\n' << err;
    }
    const test::FolderRecordings written = test::ReadRecordings(root / "data");
    EXPECT_EQ(written.headers, 1) << c.name;
    EXPECT_EQ(written.malformed, 0) << c.name;
    EXPECT_EQ(written.values, values) << c.name << '\n' << err;
  }
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--as-window") return orvane::RunAsWindow(argv[2]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
