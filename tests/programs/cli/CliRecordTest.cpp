// orvane-cli record and watch as programs: they end on signals with every collected row in
// the file, never share a file with another recording, stop when nobody reads their output,
// and record again what orvane-sim plays back from a recording.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>

#include "support/CliHarness.h"
#include "support/Recordings.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Returns `front` followed by `back`, keeping order, so option lists can be built up in pieces.
std::vector<std::string> Args(const std::vector<std::string>& front, const std::vector<std::string>& back) {
  std::vector<std::string> all = front;
  all.insert(all.end(), back.begin(), back.end());
  return all;
}

/// Records what a simulator plays from `file` until it has sent the last reading, then
/// sends `signal`; returns the CLI's result and what it wrote into `folder`.
struct ReplayRecording {
  // The exit status and the output the CLI produced when it was stopped by a signal.
  CliResult result;
  // What ReadRecordings found in the folder after the CLI had exited.
  FolderRecordings written;
};
ReplayRecording RecordReplay(const std::filesystem::path& file, const std::filesystem::path& folder,
                             int signal, const std::vector<std::string>& protocol = {},
                             const std::vector<std::string>& simOptions = {}) {
  // The simulator replays `file` in the given protocol, followed by any extra simulator options.
  // The CLI below is given the same protocol arguments, so both sides speak it.
  CliHarness sim("TRX110", Args(Args({"--replay", file.string()}, protocol), simOptions));
  ReplayRecording r;
  EXPECT_TRUE(sim.Ready());
  std::filesystem::create_directories(folder);
  // Start returns the CLI's pid without waiting for it, so the test can signal the CLI while it is
  // still recording.
  const pid_t cli = sim.Start("TRX110", Args(protocol, {"record", folder.string(), "--auto"}));
  // The simulator announces "replay ended" only after it has sent the last row. Signalling earlier
  // could cut rows that the test expects to find.
  EXPECT_TRUE(WaitForText(sim.SimOutput(), "replay ended", 60));
  std::this_thread::sleep_for(500ms);  // the last frames travel through the pty
  kill(cli, signal);
  // Finish collects the CLI's exit after the signal. The folder is read only afterwards, so every
  // row written on the way out is counted.
  r.result = sim.Finish(cli);
  r.written = ReadRecordings(folder);
  return r;
}

TEST(CliRecordSignals, EachEndSignalLeavesEveryCollectedRowInTheFile) {
  TempRoot root;
  const auto values = WriteRecording(root.Path() / "in.csv", 60, 20);
  // Each signal records the same input into its own folder, named after the signal number, so the
  // three runs cannot mix rows.
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
    const auto folder = root.Path() / ("out" + std::to_string(signal));
    const ReplayRecording r = RecordReplay(root.Path() / "in.csv", folder, signal);
    // Ending on a signal counts as success: status 0, with "Recording stopped" on standard error.
    EXPECT_EQ(r.result.status, 0) << signal << ' ' << r.result.err;
    EXPECT_NE(r.result.err.find("Recording stopped"), std::string::npos) << r.result.err;
    // Exactly one file with exactly one header and no malformed rows, and the values must equal
    // what WriteRecording produced, row for row.
    ASSERT_EQ(r.written.files.size(), 1u) << signal;
    EXPECT_EQ(r.written.headers, 1) << signal;
    EXPECT_EQ(r.written.malformed, 0) << signal;
    EXPECT_EQ(r.written.values, values) << signal;
  }
}

TEST(CliReplay, ARecordingPlayedBackIsRecordedAgainRowForRowInEitherProtocol) {
  // First a recording of the simulated module's own motion, 50 readings a second.
  CliHarness source("TRX110", {"--rate", "50"});
  ASSERT_TRUE(source.Ready());
  const auto first = source.Root() / "first";
  std::filesystem::create_directories(first);
  // Two seconds at 50 readings a second gives about 100 rows. The check below only requires more
  // than 50.
  const CliResult made = source.Run("TRX110", {"record", first.string(), "--seconds", "2", "--auto"});
  ASSERT_EQ(made.status, 0) << made.err;
  const FolderRecordings original = ReadRecordings(first);
  ASSERT_EQ(original.files.size(), 1u);
  ASSERT_GT(original.values.size(), 50u);

  const std::vector<std::vector<std::string>> protocols = {{}, {"--protocol", "nmea"}};
  for (const auto& protocol : protocols) {
    // The folders are named again0 and again2 after the length of the protocol arguments, so the
    // two protocols never share a folder.
    const auto again = source.Root() / ("again" + std::to_string(protocol.size()));
    // Replays the first recording's only file and ends the replay with SIGINT.
    const ReplayRecording r = RecordReplay(original.files[0], again, SIGINT, protocol);
    EXPECT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(r.written.values, original.values) << "protocol " << protocol.size();
    // At the recorded pace, not in one burst.
    ASSERT_FALSE(r.written.times.empty());
    const long span = original.times.back() - original.times.front();
    // The replayed span must exceed seven tenths of the original span, computed in integer
    // arithmetic. For example, an original span of 2000 sets a floor of 1400, and a span of 1999
    // sets a floor of 1399.
    EXPECT_GT(r.written.times.back() - r.written.times.front(), span * 7 / 10);
  }
}

TEST(CliReplay, ARecordingPastMidnightAndWithoutHeaderPlaysOnAtDoubleSpeed) {
  TempRoot root;
  // 40 rows 50 ms apart from 23:59:59'500: the day changes after ten of them.
  const auto values = WriteRecording(root.Path() / "in.csv", 40, 50, false);
  const ReplayRecording r =
      RecordReplay(root.Path() / "in.csv", root.Path() / "out", SIGTERM, {}, {"--speed", "2"});
  EXPECT_EQ(r.result.status, 0) << r.result.err;
  EXPECT_EQ(r.written.values, values);
}

TEST(CliRecordNames, TwoProgramsStartedInOneSecondWriteTwoFilesEachWithItsOwnRows) {
  TempRoot shared;
  // The two simulators hold different attitudes, so each file's rows show which simulator they
  // came from.
  CliHarness a("TRX110", {"--rate", "20", "--attitude", "1,2,3"});
  CliHarness b("TRX110", {"--rate", "20", "--attitude", "4,5,6"});
  ASSERT_TRUE(a.Ready() && b.Ready());
  bool sameSecond = false;
  // Up to four rounds, each in a new folder. The rounds stop once the two recordings have started
  // within the same second, which is the case the naming rule is about.
  for (int attempt = 0; attempt < 4 && !sameSecond; ++attempt) {
    const auto folder = shared.Path() / ("rec" + std::to_string(attempt));
    std::filesystem::create_directories(folder);
    const std::vector<std::string> args{"record", folder.string(), "--seconds", "1.5", "--auto"};
    // Both CLIs are started before either one is awaited, so their start times can fall in the
    // same second.
    const pid_t pa = a.Start("TRX110", args), pb = b.Start("TRX110", args);
    const CliResult ra = a.Finish(pa), rb = b.Finish(pb);
    ASSERT_EQ(ra.status, 0) << ra.err;
    ASSERT_EQ(rb.status, 0) << rb.err;
    // The CLI prints the file path followed by a newline. Dropping the last character leaves the
    // path alone.
    const std::filesystem::path fa = ra.out.substr(0, ra.out.size() - 1), fb = rb.out.substr(0, rb.out.size() - 1);
    ASSERT_NE(fa, fb);
    // A name taken in the same second gets "_2".
    sameSecond = fa.stem().string().substr(0, 21) == fb.stem().string().substr(0, 21);
    // The attitude 1,2,3 is recorded as "2.00,1.00,3.00" and 4,5,6 as "5.00,4.00,6.00". Each file
    // must contain only its own simulator's value.
    for (const auto& [file, value] : {std::pair{fa, std::string("2.00,1.00,3.00")},
                                      std::pair{fb, std::string("5.00,4.00,6.00")}}) {
      const FolderRecordings r = ReadRecording(file);
      EXPECT_EQ(r.headers, 1) << file;
      EXPECT_EQ(r.malformed, 0) << file;
      EXPECT_FALSE(r.values.empty()) << file;
      // The count of rows equal to `value` must equal the number of rows, so every row in the file
      // is that value.
      EXPECT_EQ(std::count(r.values.begin(), r.values.end(), value), static_cast<long>(r.values.size())) << file;
    }
  }
  EXPECT_TRUE(sameSecond) << "the two recordings never started within one second";
}

TEST(CliWatch, EndsWithZeroAsSoonAsNobodyReadsItsOutput) {
  CliHarness sim("TRX110", {"--rate", "20"});
  ASSERT_TRUE(sim.Ready());
  int pipeFds[2];
  // O_CLOEXEC keeps both pipe ends out of the child's exec. dup2 gives the child a copy of the
  // write end as fd 1 without that flag, so only that copy survives into orvane-cli.
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  std::vector<std::string> args{ORVANE_CLI_PATH, "--root", sim.Root().string(), "--port", "COM7",
                                "--model", "TRX110", "watch", "--seconds", "60", "--auto"};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails. Status 127 then fails the exit-status check below.
    _exit(127);
  }
  // The parent closes its write end, so once the child exits, the read below sees end of file
  // instead of blocking.
  close(pipeFds[1]);
  // As `head -1`: one line, then the reader goes.
  std::string line;
  char c;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
  EXPECT_FALSE(line.empty());
  // With the read end closed, the child's next write to standard output fails with a broken pipe.
  // The test requires the child to end with status 0 when that happens.
  close(pipeFds[0]);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  // Polls with WNOHANG every 10 ms for at most 20 s, so a CLI that ignores the closed pipe cannot
  // hang the test.
  while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() - start < 20s)
    std::this_thread::sleep_for(10ms);
  // A CLI still running after 20 s is killed and reaped. The checks that follow then fail on both
  // its status and the elapsed time.
  if (std::chrono::steady_clock::now() - start >= 20s) kill(pid, SIGKILL), waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

}  // namespace
}  // namespace orvane::test
