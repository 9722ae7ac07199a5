// The recorder with real threads, a real clock and real files: nothing collected is lost or
// doubled, also when the disk fills up, and a recording never has two writers.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "core/record/RecordTestSupport.h"
#include "support/TempRoot.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/HeadlessControlHost.h"
#include "core/settings/StringTable.h"
#include "core/window/MainWindowIds.h"
#include "core/window/RecordControls.h"
#include "core/record/Recorder.h"

namespace orvane {
namespace {

using test::CsvFiles;
using test::DataLines;
using test::ReadFile;
using test::WaitFor;

/// The recorder as the window wires it, on a clock of the caller's choice.
struct Bench {
  Bench(CClock& clock, const std::string& folder, RecorderOptions options)
      : loop(clock), host(loop), recorder(state.displayTexts, state, clock, loop, options),
        controls(recorder, host, state, strings, nullptr) {
    state.dataFolder = folder;
    state.languageIndex = Language::English;
    controls.ShowNewFileName();
  }
  void Reading(int i) {
    state.displayTexts = test::ReadingTexts(i);
    recorder.AppendRecordRow();
  }
  void PumpUi() {
    while (loop.PumpOnce()) {
    }
  }

  AppState state;
  CCoreEventLoop loop;
  CHeadlessControlHost host;
  CStringTable strings{Language::English};
  CRecorder recorder;
  CRecordControls controls;
};

/// The roll field of every data line of every recording in `folder`, in file order.
std::vector<int> RecordedReadings(const std::filesystem::path& folder) {
  std::vector<int> readings;
  for (const auto& file : CsvFiles(folder))
    for (const auto& line : DataLines(ReadFile(file))) readings.push_back(std::stoi(line));
  return readings;
}

std::vector<int> Sequence(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}

TEST(RecorderThreads, EveryReadingIsInTheFileExactlyOnceAfterStop) {
  const struct {
    const char* name;
    RecorderOptions options;
    int readings;
    int rowsPerPause;
  } cases[] = {
      // Stopped after about 1 s, long before the first block.
      {"stopped after 1 s", {}, 100, 1},
      // Blocks every few milliseconds while the UI thread keeps appending.
      {"many blocks", {Ms(3), Ms(1), 41'943'040, {}}, 20000, 50},
  };
  for (const auto& c : cases) {
    test::TempRoot root;
    CRealClock clock;
    Bench bench(clock, (root.Path() / "data").string(), c.options);
    bench.controls.OnStartStop();
    for (int i = 0; i < c.readings; ++i) {
      bench.Reading(i);
      if ((i + 1) % c.rowsPerPause == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(c.readings <= 100 ? 10 : 1));
    }
    bench.controls.OnStartStop();
    bench.recorder.WaitForWriters();
    EXPECT_EQ(RecordedReadings(root.Path() / "data"), Sequence(0, c.readings)) << c.name;
    const auto files = CsvFiles(root.Path() / "data");
    ASSERT_EQ(files.size(), 1u) << c.name;
    EXPECT_TRUE(ReadFile(files[0]).starts_with(kRecordHeader)) << c.name;
    EXPECT_TRUE(bench.host.Prompts().empty()) << c.name;
    EXPECT_EQ(bench.recorder.Stats().runningWriters, 0) << c.name;
  }
}

TEST(RecorderThreads, QuickStartsAndStopsGiveEachRunItsOwnFile) {
  test::TempRoot root;
  CRealClock clock;
  Bench bench(clock, (root.Path() / "data").string(), {Ms(2), Ms(1), 41'943'040, {}});
  constexpr int kRuns = 200, kRows = 5;
  int next = 0;
  for (int run = 0; run < kRuns; ++run) {
    bench.controls.OnStartStop();
    for (int i = 0; i < kRows; ++i) bench.Reading(next++);
    if (run % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    bench.controls.OnStartStop();  // the writer finishes while the next run starts
  }
  bench.recorder.WaitForWriters();
  // Many runs share a second: each has a file of its own, with one header and its own rows.
  const auto files = CsvFiles(root.Path() / "data");
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kRuns));
  std::vector<int> firsts;
  for (const auto& file : files) {
    const std::string text = ReadFile(file);
    EXPECT_TRUE(text.starts_with(kRecordHeader)) << file;
    std::vector<int> rows;
    for (const auto& line : DataLines(text)) rows.push_back(std::stoi(line));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows)) << file;
    EXPECT_EQ(rows, Sequence(rows[0], rows[0] + kRows)) << file;
    firsts.push_back(rows[0]);
  }
  std::sort(firsts.begin(), firsts.end());
  for (int run = 0; run < kRuns; ++run) EXPECT_EQ(firsts[run], run * kRows);
  EXPECT_EQ(bench.recorder.Stats().runningWriters, 0);
}

TEST(RecorderThreads, AFolderRemovedWhileRecordingEndsTheRecordingWithOneMessage) {
  test::TempRoot root;
  CRealClock clock;
  Bench bench(clock, (root.Path() / "data").string(), {Ms(5), Ms(2), 41'943'040, {}});
  bench.controls.OnStartStop();
  ASSERT_TRUE(bench.recorder.IsRecording());
  std::filesystem::remove_all(root.Path() / "data");
  int i = 0;
  // The UI thread keeps receiving readings while the writer finds the folder gone.
  const bool stopped = bench.loop.RunUntil(
      [&] {
        bench.Reading(i++);
        return !bench.recorder.IsRecording();
      },
      Ms(30000));
  ASSERT_TRUE(stopped);
  bench.loop.RunFor(Ms(50));
  EXPECT_EQ(bench.recorder.RecordState(), 0);
  EXPECT_EQ(bench.host.Text(mainwnd::kRecordStartStop), "Start");
  ASSERT_EQ(bench.host.Prompts().size(), 1u);
  EXPECT_EQ(bench.host.Prompts()[0].text, "The path is invalid!!");
  EXPECT_EQ(bench.host.Prompts()[0].caption, "Message");
}

// A full disk, made with a file size limit in a child process (writes then fail with EFBIG,
// part way through a block). The child runs the recorder on a manual clock and leaves a
// report; the parent checks the files.
struct DiskFullReport {
  std::vector<std::string> prompts;
  std::string expected;  // header and every row, in order
  std::uint64_t writeFailures = 0;
};

constexpr rlim_t kFullAt = 300;  // bytes: inside the first block

void RunDiskFullChild(const std::filesystem::path& root, bool spaceReturns) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit original = limit;
  limit.rlim_cur = kFullAt;
  setrlimit(RLIMIT_FSIZE, &limit);

  CManualClock clock;
  Bench bench(clock, (root / "data").string(), {});
  std::string expected(kRecordHeader);
  int next = 0;
  auto readings = [&](int n) {
    for (int k = 0; k < n; ++k, ++next) {
      bench.Reading(next);
      expected += test::ExpectedRow(next, clock.LocalNow());
    }
  };
  std::uint64_t switches = 0;
  auto block = [&](long switchAt, std::uint64_t failuresAfter, std::uint64_t blocksAfter) {
    clock.AdvanceTo(Ms(switchAt));
    ++switches;
    WaitFor([&] { return bench.recorder.Stats().switches >= switches; });
    clock.AdvanceTo(Ms(switchAt + 1200));
    WaitFor([&] {
      const auto stats = bench.recorder.Stats();
      return stats.writeFailures >= failuresAfter && stats.blocksWritten >= blocksAfter;
    });
    bench.PumpUi();
  };

  bench.controls.OnStartStop();
  readings(20);
  block(4000, 1, 0);  // fails part way
  readings(20);
  block(9200, 2, 0);  // still full: retried, not reported again
  if (spaceReturns) {
    setrlimit(RLIMIT_FSIZE, &original);
    readings(20);
    block(14400, 2, 1);  // everything left goes out
  }
  bench.controls.OnStartStop();
  bench.recorder.WaitForWriters();
  bench.PumpUi();

  std::ofstream out(root / "report.txt", std::ios::binary);
  out << bench.recorder.Stats().writeFailures << '\n';
  for (const auto& prompt : bench.host.Prompts()) out << prompt.text << '\n';
  std::ofstream(root / "expected.bin", std::ios::binary) << expected;
}

DiskFullReport RunDiskFull(const std::filesystem::path& root, bool spaceReturns) {
  std::fflush(nullptr);  // the child must not print the parent's buffered output again
  const pid_t child = fork();
  if (child == 0) {
    RunDiskFullChild(root, spaceReturns);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  DiskFullReport report;
  std::istringstream in(ReadFile(root / "report.txt"));
  in >> report.writeFailures;
  in.ignore();
  for (std::string line; std::getline(in, line);) report.prompts.push_back(line);
  report.expected = ReadFile(root / "expected.bin");
  return report;
}

TEST(RecorderThreads, AFullDiskIsReportedOnceAndTheRowsAreWrittenWhenSpaceReturns) {
  test::TempRoot root;
  const DiskFullReport report = RunDiskFull(root.Path(), true);
  ASSERT_EQ(report.prompts.size(), 1u);
  EXPECT_TRUE(report.prompts[0].starts_with("The recording could not be written to "))
      << report.prompts[0];
  EXPECT_GE(report.writeFailures, 2u);
  const auto files = CsvFiles(root.Path() / "data");
  ASSERT_EQ(files.size(), 1u);
  // Each failed block was taken back whole and written again: no row doubled, none cut.
  EXPECT_EQ(ReadFile(files[0]), report.expected);
}

TEST(RecorderThreads, RowsStillUnwrittenAtStopAreReportedAsNotWritten) {
  test::TempRoot root;
  const DiskFullReport report = RunDiskFull(root.Path(), false);
  ASSERT_EQ(report.prompts.size(), 2u);
  const auto files = CsvFiles(root.Path() / "data");
  ASSERT_EQ(files.size(), 1u);
  // Every block failed part way and was taken back: no part of a row stays in the file.
  EXPECT_EQ(ReadFile(files[0]), "");
  const std::string stopped = "Recording stopped: 40 readings could not be written to ";
  EXPECT_TRUE(report.prompts[1].starts_with(stopped)) << report.prompts[1];
}

}  // namespace
}  // namespace orvane
