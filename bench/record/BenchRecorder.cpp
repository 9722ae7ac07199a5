// What recording costs: the UI thread's share per reading, and the memory a long recording
// holds (it must stay at about one block of rows, however long the recording runs).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/window/AppState.h"
#include "core/runtime/Clock.h"
#include "core/runtime/EventLoop.h"
#include "core/record/RecordFile.h"
#include "core/record/RecordNames.h"
#include "core/record/Recorder.h"

#include <unistd.h>

namespace orvane {
namespace {

/// A data folder of its own, removed afterwards.
class TempFolder {
 public:
  /// In `parent`, or in the system's temporary folder.
  explicit TempFolder(const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    std::string pattern = (parent / "orvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

void SetReading(AppState& state, int i) {
  state.displayTexts.roll = std::to_string(i % 360) + ".25";
  state.displayTexts.pitch = "-12.50";
  state.displayTexts.yaw = "359.99";
}

// The call the receive path makes for each accepted reading, with the real clock (local
// time with milliseconds) and the writer thread taking blocks every 25 ms, so the buffers
// stay at the size of a block as in a real recording (at 100 Hz a 5.2 s block is ~18 KB).
void BM_AppendRecordRow(benchmark::State& bench) {
  TempFolder folder;
  CRealClock clock;
  CCoreEventLoop loop(clock);
  AppState state;
  state.dataFolder = folder.Path();
  CRecorder recorder(state.displayTexts, state, clock, loop, {Ms(20), Ms(5), 41'943'040, {}});
  recorder.SetNaming(state.dataFolder, state.modelName);
  if (!recorder.Start()) return bench.SkipWithError("the recording file was not made");
  SetReading(state, 7);
  for (auto _ : bench) recorder.AppendRecordRow();
  bench.SetItemsProcessed(bench.iterations());
  recorder.Shutdown();
  bench.counters["blocks"] = static_cast<double>(recorder.Stats().blocksWritten);
}
BENCHMARK(BM_AppendRecordRow);

// Where a flush means something: ORVANE_BENCH_DISK (a folder on a real disk), else the
// working directory. /tmp is often memory, where fdatasync costs nothing.
std::filesystem::path DiskFolder() {
  const char* disk = std::getenv("ORVANE_BENCH_DISK");
  return disk ? std::filesystem::path(disk) : std::filesystem::current_path();
}

/// One 5.2 s block at 100 Hz (about 18 KB of rows).
std::string OneBlock() {
  std::string block;
  DisplayTexts texts;
  texts.roll = "-179.25";
  texts.pitch = "45.50";
  texts.yaw = "359.99";
  for (int i = 0; i < 520; ++i) AppendRowText(block, texts, FormatRowTime(LocalTime{}));
  return block;
}

// Appending one block, with the flush to the disk (arg 1) or without it (arg 0): the cost of
// making every block durable, paid on the writer thread once per 5.2 s.
void BM_AppendBlock(benchmark::State& bench) {
  TempFolder folder(DiskFolder());
  const std::string path = folder.Path() + "/block.csv";
  if (CreateNewFile(path).path != path) return bench.SkipWithError("the file was not made");
  const std::string block = OneBlock();
  const FileSync noFlush = [](int) { return 0; };
  const bool flush = bench.range(0) != 0;
  for (auto _ : bench) {
    const FileAppendResult r = AppendBlock(path, block, flush ? FileSync() : noFlush);
    if (!r.written) bench.SkipWithError("the block was not written");
    if (FileSize(path).value_or(0) > 64u << 20) {  // keep the file small
      bench.PauseTiming();
      if (::truncate(path.c_str(), 0) != 0) bench.SkipWithError("the file could not be emptied");
      bench.ResumeTiming();
    }
  }
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * block.size()));
}
BENCHMARK(BM_AppendBlock)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The UI thread while the writer flushes to a slow disk (each flush 100 ms longer than the
// real one): a block every 60 ms, rows appended at about 1 kHz, then Stop. The longest row
// and the Stop call show the UI thread never waits for the disk.
void BM_UiWhileTheWriterFlushes(benchmark::State& bench) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : bench) {
    TempFolder folder(DiskFolder());
    CRealClock clock;
    CCoreEventLoop loop(clock);
    AppState state;
    RecorderOptions options{Ms(50), Ms(10), 41'943'040, [](int fd) {
                              std::this_thread::sleep_for(std::chrono::milliseconds(100));
                              return ::fdatasync(fd) == 0 ? 0 : errno;
                            }};
    CRecorder recorder(state.displayTexts, state, clock, loop, options);
    recorder.SetNaming(folder.Path(), state.modelName);
    if (!recorder.Start()) return bench.SkipWithError("the recording file was not made");
    Clock::duration longestRow{}, stop{};
    const auto end = Clock::now() + std::chrono::seconds(3);
    for (int i = 0; Clock::now() < end; ++i) {
      SetReading(state, i);
      const auto before = Clock::now();
      recorder.AppendRecordRow();
      longestRow = std::max(longestRow, Clock::now() - before);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto before = Clock::now();
    recorder.Stop();
    stop = Clock::now() - before;
    const auto flushed = recorder.Stats().blocksWritten;
    recorder.WaitForWriters();
    using us = std::chrono::duration<double, std::micro>;
    bench.counters["longestRowUs"] = us(longestRow).count();
    bench.counters["stopUs"] = us(stop).count();
    bench.counters["blocksFlushedMeanwhile"] = static_cast<double>(flushed);
  }
}
BENCHMARK(BM_UiWhileTheWriterFlushes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AppendRecordRowNotRecording(benchmark::State& bench) {
  CRealClock clock;
  CCoreEventLoop loop(clock);
  AppState state;
  CRecorder recorder(state.displayTexts, state, clock, loop);
  for (auto _ : bench) recorder.AppendRecordRow();
}
BENCHMARK(BM_AppendRecordRowNotRecording);

// The part of a row's cost that is the local time of day.
void BM_RealClockLocalNow(benchmark::State& bench) {
  CRealClock clock;
  for (auto _ : bench) benchmark::DoNotOptimize(clock.LocalNow());
}
BENCHMARK(BM_RealClockLocalNow);

// One hour at 100 readings a second on a manual clock, with the writer writing real blocks:
// the most row bytes waiting and the most memory reserved by the buffers and the writer's
// queue, against the bytes of one 5.2 s block.
void BM_HourAt100HzMemory(benchmark::State& bench) {
  for (auto _ : bench) {
    TempFolder folder;
    CManualClock clock;
    CCoreEventLoop loop(clock);
    AppState state;
    state.dataFolder = folder.Path();
    CRecorder recorder(state.displayTexts, state, clock, loop);
    recorder.SetNaming(state.dataFolder, state.modelName);
    if (!recorder.Start()) return bench.SkipWithError("the recording file was not made");
    constexpr int kReadings = 100 * 3600;
    std::uint64_t switches = 0, blocks = 0;
    for (int i = 0; i < kReadings; ++i) {
      SetReading(state, i);
      recorder.AppendRecordRow();
      clock.Advance(Ms(10));
      const long t = clock.Now().count() % 5200;
      // Let the writer take each turn before time moves on, as a real clock would.
      if (t == 4000) {
        ++switches;
        while (recorder.Stats().switches < switches) std::this_thread::yield();
      } else if (t == 0) {
        ++blocks;
        while (recorder.Stats().blocksWritten < blocks) std::this_thread::yield();
      }
    }
    recorder.Shutdown();
    const RecorderStats stats = recorder.Stats();
    const double perBlock =
        static_cast<double>(stats.bytesWritten) / static_cast<double>(stats.blocksWritten);
    bench.counters["rows"] = kReadings;
    bench.counters["fileBytes"] = static_cast<double>(stats.bytesWritten);
    bench.counters["blocks"] = static_cast<double>(stats.blocksWritten);
    bench.counters["peakHeldBytes"] = static_cast<double>(stats.peakHeldBytes);
    bench.counters["bytesPerBlock"] = perBlock;
    bench.counters["peakQueuedBytes"] = static_cast<double>(stats.peakQueuedBytes);
    bench.counters["peakQueuedInBlocks"] = static_cast<double>(stats.peakQueuedBytes) / perBlock;
    bench.counters["peakHeldInBlocks"] = static_cast<double>(stats.peakHeldBytes) / perBlock;
  }
}
BENCHMARK(BM_HourAt100HzMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
