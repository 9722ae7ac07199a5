// Decoding throughput of the receive side as the window runs it (the decoders and the
// dispatcher) with the traffic log on, and the cost of one build-and-hand-over. 115200 bit/s
// carries 11,520 bytes per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <string>

#include "core/device/ReceiveDispatcher.h"
#include "core/device/UiMessages.h"
#include "core/protocol/CommandTable.h"
#include "core/protocol/ExchangeState.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/Nmea0183.h"
#include "core/protocol/TextCodec.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"

using namespace orvane;

namespace {

std::uint8_t Bcd(int v) { return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10)); }

// `frames` valid angle frames of address 0 with changing angles.
std::string AngleStream(int frames) {
  std::string stream;
  for (int i = 0; i < frames; ++i) {
    const std::uint8_t data[9] = {static_cast<std::uint8_t>(i % 2 << 4 | (i % 4)), Bcd(i % 100),
                                  Bcd(i * 7 % 100), 0x00, Bcd(i * 3 % 100), Bcd(i % 100),
                                  0x03, Bcd(i * 11 % 60), Bcd(i % 100)};
    TxBuffer b;
    BuildFrame68(b, 0, 0x84, data);
    stream.append(reinterpret_cast<const char*>(b.bytes.data()), b.length);
  }
  return stream;
}

std::string SentenceStream(int sentences) {
  std::string stream;
  for (int i = 0; i < sentences; ++i) {
    const std::string body = "HPR," + std::to_string(i % 360) + ".25,A,-" +
                             std::to_string(i % 90) + ".5,B," + std::to_string(i % 180) + ",C";
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    stream += "$" + body + tail;
  }
  return stream;
}

struct Rig {
  CManualClock clock;
  CCoreEventLoop loop{clock};
  CUiThread ui{loop};
  ExchangeState state;
  CReceiveEvents events;
  CReceiveDispatcher receive{state, ui, events};
  CNMEA0183 codec{state, [this](const TxBuffer& message, std::intptr_t tag) {
                    uimsg::SendTx(ui, message, tag);
                  }};
  Rig() {
    ui.SetHandler([](UiMessage, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  }
};

std::span<const std::uint8_t> Chunk(const std::string& stream, std::size_t at, std::size_t size) {
  return {reinterpret_cast<const std::uint8_t*>(stream.data()) + at, std::min(size, stream.size() - at)};
}

// Arg: the chunk size the reader hands over. The log is emptied once per pass over the
// stream (about 60 KB of frames, 190 KB of log), as the flush timer would, inside the
// timed region: clear() keeps the capacity, as the real flush's swap would not, so this is
// a little kinder than the window; the log growth itself is timed.
void BM_Rx68AngleFrames(benchmark::State& st) {
  const std::string stream = AngleStream(4000);
  const auto chunk = static_cast<std::size_t>(st.range(0));
  Rig rig;
  for (auto _ : st) {
    for (std::size_t at = 0; at < stream.size(); at += chunk) rig.receive.On68(Chunk(stream, at, chunk));
    benchmark::DoNotOptimize(rig.state.attitudeReading);
    rig.state.trafficLog.clear();
  }
  if (rig.receive.goodFrameCount == 0) st.SkipWithError("no frame accepted");
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * stream.size()));
  st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()) * 4000,
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Rx68AngleFrames)->Arg(1)->Arg(16)->Arg(4096);

// The same with the log moved out as the flush timer does (a fresh string each time).
void BM_Rx68AngleFramesLogMoved(benchmark::State& st) {
  const std::string stream = AngleStream(4000);
  Rig rig;
  std::string box;
  for (auto _ : st) {
    for (std::size_t at = 0; at < stream.size(); at += 64) rig.receive.On68(Chunk(stream, at, 64));
    box = std::move(rig.state.trafficLog);
    rig.state.trafficLog = std::string();
    benchmark::DoNotOptimize(box);
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * stream.size()));
}
BENCHMARK(BM_Rx68AngleFramesLogMoved);

void BM_RxTextSentences(benchmark::State& st) {
  const std::string stream = SentenceStream(2000);
  Rig rig;
  for (auto _ : st) {
    for (std::size_t at = 0; at < stream.size(); at += 64) rig.receive.OnText(Chunk(stream, at, 64));
    benchmark::DoNotOptimize(rig.state.attitudeReading);
    rig.state.trafficLog.clear();
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * stream.size()));
}
BENCHMARK(BM_RxTextSentences);

// One angle query built and handed over on the UI thread (the handler does nothing).
void BM_BuildAngleQuery(benchmark::State& st) {
  Rig rig;
  for (auto _ : st) benchmark::DoNotOptimize(rig.codec.SendCommand68(kCmdQueryAngles));
}
BENCHMARK(BM_BuildAngleQuery);

void BM_BuildTextCommand(benchmark::State& st) {
  Rig rig;
  for (auto _ : st)
    benchmark::DoNotOptimize(rig.codec.SendTextCommand(kTextSetFrequency, TextValueOfNumber(11)));
}
BENCHMARK(BM_BuildTextCommand);

}  // namespace
