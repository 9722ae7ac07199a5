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
#include "core/record/RecordNames.h"
#include "core/record/Recorder.h"

namespace orvane {
namespace {

/// A data folder of its own, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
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
  recorder.Start();
  SetReading(state, 7);
  for (auto _ : bench) recorder.AppendRecordRow();
  bench.SetItemsProcessed(bench.iterations());
  recorder.Shutdown();
  bench.counters["blocks"] = static_cast<double>(recorder.Stats().blocksWritten);
}
BENCHMARK(BM_AppendRecordRow);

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
  recorder.Start();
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
