// The chart's hot paths: PushSample, called for every decoded reading, and one refresh of
// the three 100-point curves with the redraw it causes — painted into an image, since the
// offscreen platform has no screen. The page refreshes at most four times a second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/window/AppState.h"
#include "core/runtime/Clock.h"
#include "gui/base/QtEventLoop.h"
#include "gui/pages/ChartShow.h"
#include "gui/view/ChartControl.h"

// Every allocation of the process is counted, so a benchmark can show it makes none.
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace orvane;

namespace {

void BM_PushSample(benchmark::State& st) {
  ChartHistory history;
  double v = 0;
  const long long before = g_allocations.load();
  for (auto _ : st) {
    history.PushSample(v, -v, v * 2);
    v += 0.01;
    benchmark::ClobberMemory();
  }
  st.counters["allocations"] = double(g_allocations.load() - before);
  benchmark::DoNotOptimize(history.NewestRoll());
}
BENCHMARK(BM_PushSample);

// A chart page at `width` × `height` pixels, as the main window lays it out.
struct PageAt {
  CManualClock clock;
  CQtEventLoop loop{clock};
  AppState state;
  CChartShow page{state.chartHistory, state.chartVisibility, Language::English, loop};
  QImage image;
  int reading = 0;

  PageAt(int width, int height) {
    page.SetMainWindowInitialised([] { return true; });
    page.resize(width, height);
    page.show();
    image = QImage(page.Chart()->size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 300; ++i) Push();
  }
  void Push() {
    ++reading;
    state.chartHistory.PushSample(40 * std::sin(reading / 9.0), 25 * std::cos(reading / 4.0),
                                  std::fmod(reading * 1.7, 360.0));
  }
  void Paint() {
    QPainter painter(&image);
    page.Chart()->render(&painter);
  }
};

// One timer tick at the window's first size (about 560 × 230) and maximised on a large screen.
void BM_RefreshAndPaint(benchmark::State& st) {
  PageAt p(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
  for (auto _ : st) {
    p.Push();
    p.page.RefreshSeries();
    p.Paint();
  }
}
BENCHMARK(BM_RefreshAndPaint)->Args({560, 230})->Args({1200, 520})->Unit(benchmark::kMillisecond);

// The refresh alone (points replaced, legend texts, automatic ranges), no painting.
void BM_RefreshOnly(benchmark::State& st) {
  PageAt p(560, 230);
  for (auto _ : st) {
    p.Push();
    p.page.RefreshSeries();
  }
}
BENCHMARK(BM_RefreshOnly)->Unit(benchmark::kMicrosecond);

// The picture: the chart laid out afresh at 794 × 354, rendered into 800 × 360, then the
// screen layout restored; PNG encoding separately.
void BM_RenderPicture(benchmark::State& st) {
  PageAt p(560, 230);
  p.page.RefreshSeries();
  for (auto _ : st) {
    QImage image = p.page.Chart()->Render(CChartShow::kPictureSize, QPointF(494, 5));
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_RenderPicture)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& st) {
  PageAt p(560, 230);
  p.page.RefreshSeries();
  const QImage image = p.page.Chart()->Render(CChartShow::kPictureSize, QPointF(494, 5));
  for (auto _ : st) benchmark::DoNotOptimize(CChartControl::Encode(image, "x.png").size());
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
