// The serial link over a pseudo-terminal: how long a reply takes from the module's side to
// the UI thread, and what the reader thread costs while the module streams at the full
// byte rate of 115200 baud, and once the device has hung up.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/window/AppState.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"
#include "core/serial/SerialPort.h"
#include "sim/PortLink.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimModule.h"
#include "sim/SimRunner.h"
#include "sim/SimWire.h"

namespace orvane {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kCom = 9;
constexpr double kFullRateBytesPerSecond = 11520;  // 115200 baud, 10 bits per byte

// A runtime root, the engine on a fresh pseudo-terminal and the benchmark thread as the UI
// thread, counting what reaches it.
struct Link {
  Link() {
    root = std::filesystem::temp_directory_path() / ("orvane-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    std::string error;
    terminal = sim::CPseudoTerminal::Open(&error);
    if (!terminal || !sim::CreatePortLink(root, kCom, terminal->SlavePath(), &error)) std::abort();
    port = std::make_unique<CSerialPort>(ui, [this](std::span<const std::uint8_t> bytes, int) {
      lastArrival = SteadyClock::now();
      received += bytes.size();
      ++chunks;
    });
    port->Ports().SetRoots({root / "config" / "ports"});
    state.lineSettings = {kCom, 115200, 'N'};
    if (!port->Open(state.lineSettings)) std::abort();
    port->StartReader();
    // Past the reader's start, which discards what arrived before it.
    const std::string query = sim::Frame68(0, 0x07);
    port->RequestWrite(reinterpret_cast<const std::uint8_t*>(query.data()), query.size());
    std::string got(64, '\0');
    for (int i = 0; i < 1000 && read(terminal->Master(), got.data(), got.size()) <= 0; ++i)
      usleep(1000);
  }
  ~Link() {
    runner.reset();
    port.reset();
    std::filesystem::remove_all(root);
  }

  // The module streams 14-byte angle frames at the full rate; returns once they flow.
  void StartFullRateStream() {
    sim::SimConfig config;
    config.frequencyCode = 1;
    config.autoRateHz = kFullRateBytesPerSecond / 14;
    module = std::make_unique<sim::CSimModule>(config);
    runner = std::make_unique<sim::CSimRunner>(*module, *terminal);
    runner->Start();
    loop.RunFor(Ms(300));  // settle
  }

  void RunUntilReceived(std::uint64_t total) {
    loop.RunUntil([&] { return received >= total; }, Ms(5000));
  }

  // CPU seconds of the reader thread so far.
  double ReaderCpu() {
    clockid_t id;
    timespec t{};
    if (pthread_getcpuclockid(port->ReaderThreadHandle(), &id) != 0 || clock_gettime(id, &t) != 0)
      return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  std::filesystem::path root;
  CRealClock clock;
  CCoreEventLoop loop{clock};
  CUiThread ui{loop};
  AppState state;
  std::unique_ptr<sim::CPseudoTerminal> terminal;
  std::unique_ptr<sim::CSimModule> module;
  std::unique_ptr<sim::CSimRunner> runner;
  std::unique_ptr<CSerialPort> port;
  SteadyClock::time_point lastArrival;
  std::uint64_t received = 0, chunks = 0;
};

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// The angle query goes out through the engine; once it has reached the module's side, the
// reply (one angle frame) is written there and timed until its last byte is handed to the
// UI thread's handler.
void BM_FrameLatency(benchmark::State& state) {
  Link link;
  const std::string query = sim::Frame68(0, 0x04);
  const std::string frame =
      sim::Frame68(0, 0x84, sim::BcdAngle(10) + sim::BcdAngle(20) + sim::BcdAngle(30));
  std::vector<double> micros;
  std::string got(64, '\0');
  for (auto _ : state) {
    link.port->RequestWrite(reinterpret_cast<const std::uint8_t*>(query.data()), query.size());
    std::size_t arrived = 0;
    while (arrived < query.size()) {
      pollfd module{link.terminal->Master(), POLLIN, 0};
      if (poll(&module, 1, 5000) <= 0) {
        state.SkipWithError("the query did not arrive");
        return;
      }
      const ssize_t n = read(link.terminal->Master(), got.data(), got.size());
      if (n > 0) arrived += static_cast<std::size_t>(n);
    }
    const std::uint64_t target = link.received + frame.size();
    const auto sent = SteadyClock::now();
    if (write(link.terminal->Master(), frame.data(), frame.size()) !=
        static_cast<ssize_t>(frame.size()))
      state.SkipWithError("write failed");
    link.RunUntilReceived(target);
    const double seconds = std::chrono::duration<double>(link.lastArrival - sent).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
  }
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_FrameLatency)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The module streams 14-byte angle frames at 11,520 bytes per second for three seconds.
void BM_ReaderCpuAtFullRate(benchmark::State& state) {
  Link link;
  link.StartFullRateStream();
  for (auto _ : state) {
    const double cpu0 = link.ReaderCpu();
    const auto bytes0 = link.received, chunks0 = link.chunks, wakes0 = link.port->ReaderWakeCount();
    const auto start = SteadyClock::now();
    link.loop.RunFor(Ms(3000));
    const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
    state.SetIterationTime(wall);
    state.counters["reader_cpu_pct"] = 100 * (link.ReaderCpu() - cpu0) / wall;
    state.counters["bytes_per_s"] = static_cast<double>(link.received - bytes0) / wall;
    state.counters["chunks_per_s"] = static_cast<double>(link.chunks - chunks0) / wall;
    state.counters["wakes_per_s"] =
        static_cast<double>(link.port->ReaderWakeCount() - wakes0) / wall;
  }
}
BENCHMARK(BM_ReaderCpuAtFullRate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same stream, then the module hangs up: the parked reader should cost nothing.
void BM_ReaderCpuAfterHangUp(benchmark::State& state) {
  Link link;
  link.port->SetPromptHandler([](const std::string&, const std::string&, PromptIcon) {});
  link.StartFullRateStream();
  link.runner->HangUp();
  link.loop.RunUntil([&] { return link.port->IsParked(); }, Ms(5000));
  link.loop.RunFor(Ms(100));
  for (auto _ : state) {
    const double cpu0 = link.ReaderCpu();
    const auto wakes0 = link.port->ReaderWakeCount();
    const auto start = SteadyClock::now();
    link.loop.RunFor(Ms(3000));
    const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
    state.SetIterationTime(wall);
    state.counters["reader_cpu_pct"] = 100 * (link.ReaderCpu() - cpu0) / wall;
    state.counters["wakes"] = static_cast<double>(link.port->ReaderWakeCount() - wakes0);
  }
}
BENCHMARK(BM_ReaderCpuAfterHangUp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
