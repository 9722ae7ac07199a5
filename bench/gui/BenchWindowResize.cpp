// One step of dragging the main window's border: the window takes a size it has not had
// before, lays its children out, and paints itself whole (background, selector, pages, dial,
// 3D view), flushed to the X server. Sizes grow by a few pixels a step, as a drag gives them,
// so no step finds the previous size's pictures.
// Run under xvfb-run with the xcb platform, e.g.
//   xvfb-run -a -s "-screen 0 2560x1600x24" env QT_QPA_PLATFORM=xcb build/bench/gui/bench_window_resize

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <memory>

#include "core/runtime/Clock.h"
#include "core/serial/SerialPort.h"
#include "core/settings/AppPaths.h"
#include "core/settings/IniFile.h"
#include "core/settings/Language.h"
#include "gui/app/OrvaneDlg.h"
#include "gui/base/QtEventLoop.h"
#include "gui/app/Skin.h"
#include "gui/res/Art.h"
#include "gui/base/DialogUnits.h"

using namespace orvane;

namespace {

struct Window {
  AppState state;
  CRealClock clock;
  CQtEventLoop loop{clock};
  CIniFile settings;
  // The build's runtime root: the skin and the 3D model the window shows.
  AppPaths paths = AppPaths::Portable(ORVANE_RUNTIME_ROOT);
  std::unique_ptr<CStringTable> strings;
  std::unique_ptr<COrvaneDlg> dialog;

  explicit Window(Language language) {
    ApplyLanguage(language, state);
    strings = std::make_unique<CStringTable>(language);
    dialog = std::make_unique<COrvaneDlg>(
        COrvaneDlg::Services{state, loop, clock, settings, *strings, paths});
    dialog->show();
    QElapsedTimer waited;
    waited.start();
    while (!dialog->windowHandle()->isExposed() && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
};

void BM_ResizeStep(benchmark::State& st) {
  Window w(st.range(0) ? Language::Chinese : Language::English);
  const QSize first = w.dialog->size();
  int step = 0;
  for (auto _ : st) {
    step = step % 150 + 1;
    const QSize size = first + QSize(3 * step, 2 * step);
    w.dialog->resize(size);
    QElapsedTimer waited;
    waited.start();
    while (w.dialog->size() != size && waited.elapsed() < 2000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    w.dialog->repaint();
  }
}
BENCHMARK(BM_ResizeStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The background alone, the way it was made for a new size before — the 1830 × 1009 picture
// drawn and smooth-scaled to the client area — and the way it is now, drawn at that size.
void BM_BackgroundScaled(benchmark::State& st) {
  const QSize size(int(st.range(0)), int(st.range(1)));
  for (auto _ : st) {
    const QImage picture = LoadBitmap(IDB_BACKGROUND_EN);
    benchmark::DoNotOptimize(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
}
BENCHMARK(BM_BackgroundScaled)->Args({1180, 579})->Args({2360, 1158})->Unit(benchmark::kMillisecond);

void BM_BackgroundAtSize(benchmark::State& st) {
  const QSize size(int(st.range(0)), int(st.range(1)));
  for (auto _ : st) benchmark::DoNotOptimize(BackgroundPicture(Language::English, size, 1));
}
BENCHMARK(BM_BackgroundAtSize)->Args({1180, 579})->Args({2360, 1158})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  app.setStyleSheet(LoadSkinFile(QStringLiteral(ORVANE_SOURCE_DIR "/config/Com.smf")));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
