// The 3D view's cost: one frame of the shipped model in immediate mode (the scene drawn and
// glFinish waited for, so the rasteriser's work is counted), the frame read back, one repaint
// as the timer asks for it (through Qt, up to the X server), and loading the model.
// Times are wall clock and CPU of the whole process: llvmpipe rasterises on threads of its
// own, which the benchmark thread's CPU time would miss.
// Needs a GL context: run under xvfb-run (the offscreen platform has no GL), e.g.
//   xvfb-run -a -s "-screen 0 2560x1600x24" build/bench/gui/bench_view3d

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ModuleModel.h"
#include "ThreeDsWriter.h"
#include "core/window/AppState.h"
#include "core/runtime/Clock.h"
#include "gui/base/QtEventLoop.h"
#include "core/view/Load3DS.h"
#include "gui/view/Model3DView.h"

using namespace orvane;

namespace {

// A shown view of `width` × `height` pixels with the shipped model, its timer stopped; alone,
// or at the main window's place for it inside a window of `windowSize`.
struct ShownView {
  CManualClock clock;
  CQtEventLoop loop{clock};
  AppState state;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<C3DModel> owned;
  C3DModel* view = nullptr;
  double yaw = 0;

  ShownView(int width, int height, QSize windowSize = {}) {
    if (windowSize.isValid()) {
      window = std::make_unique<QWidget>();
      window->resize(windowSize);
      view = new C3DModel(state, state.model3D, loop, window.get());
      view->setGeometry(windowSize.width() - width - 20, windowSize.height() - height - 20,
                        width, height);
    } else {
      owned = std::make_unique<C3DModel>(state, state.model3D, loop);
      view = owned.get();
      view->resize(width, height);
    }
    view->Host().StopTimer(C3DModel::kRedrawTimer);
    QWidget* shown = window ? window.get() : view;
    shown->show();
    QElapsedTimer waited;
    waited.start();
    while (view->HasOpenGL() && view->FrameCount() == 0 && waited.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // The module turns a little between frames, as it does while a reading streams in.
  void NextReading() {
    yaw += 3.7;
    state.attitudeReading = {yaw / 7, yaw / 5, yaw};
    view->Tick();
  }
  // One tick's repaint, as far as Qt carries it: the frame drawn and read back, painted, and
  // the changed area handed to the X server.
  void RepaintOnce() {
    const int frames = view->FrameCount();
    NextReading();
    while (view->FrameCount() == frames)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
  }
};

bool Ready(benchmark::State& st, const ShownView& v) {
  if (v.view->HasOpenGL() && v.view->FrameCount() > 0) return true;
  st.SkipWithError("no OpenGL: run under xvfb-run with the xcb platform");
  return false;
}

// args: view width, height (the main window's first size, and maximised on a large screen).
// The scene drawn into the framebuffer, and glFinish: the frame itself.
void BM_RenderFrame(benchmark::State& st) {
  ShownView v(int(st.range(0)), int(st.range(1)));
  if (!Ready(st, v)) return;
  CModelRenderer* renderer = v.view->Renderer();
  const QSize size(int(st.range(0)), int(st.range(1)));
  for (auto _ : st) {
    v.NextReading();
    renderer->Draw(size, v.state.model3D, v.view->Angles());
    QOpenGLContext::currentContext()->functions()->glFinish();
  }
  st.SetLabel(reinterpret_cast<const char*>(
      QOpenGLContext::currentContext()->functions()->glGetString(GL_RENDERER)));
  st.counters["triangles"] = 0;
  for (const auto& object : v.state.model3D.objects)
    st.counters["triangles"] += double(object.faces.size());
}
BENCHMARK(BM_RenderFrame)
    ->Args({250, 130})
    ->Args({1200, 640})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The frame drawn and read back into a picture, as each paint after a tick does.
void BM_RenderAndReadFrame(benchmark::State& st) {
  ShownView v(int(st.range(0)), int(st.range(1)));
  if (!Ready(st, v)) return;
  for (auto _ : st) {
    v.NextReading();
    benchmark::DoNotOptimize(v.view->RenderFrame());
  }
}
BENCHMARK(BM_RenderAndReadFrame)
    ->Args({250, 130})
    ->Args({1200, 640})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One timer tick's repaint of the view in a window of the main window's first size (about
// 1010 × 590), the view at its first size; and of a view filling a large window.
void BM_RepaintInWindow(benchmark::State& st) {
  const QSize window(int(st.range(0)), int(st.range(1)));
  const QSize view(int(st.range(2)), int(st.range(3)));
  ShownView v(view.width(), view.height(), window);
  if (!Ready(st, v)) return;
  for (auto _ : st) v.RepaintOnce();
}
BENCHMARK(BM_RepaintInWindow)
    ->Args({1010, 590, 250, 130})
    ->Args({1240, 680, 1200, 640})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The view's one load at start-up: the shipped file into the shared model.
void BM_LoadModel(benchmark::State& st) {
  AppState state;
  for (auto _ : st) {
    if (!Load3DS(kModelFile, state.model3D)) st.SkipWithError("the model did not load");
    benchmark::DoNotOptimize(state.model3D);
  }
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The view reads ../config/Mod.3DS: a runtime root of its own holds the shipped model.
  char pattern[] = "/tmp/orvane-bench-view3d-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::filesystem::path root(pattern);
  std::filesystem::create_directories(root / "bin");
  std::filesystem::create_directories(root / "config");
  model3ds::WriteBytes(root / "config" / "Mod.3DS", model3ds::ModuleModelFile());
  std::filesystem::current_path(root / "bin");

  int status = 0;
  {
    QApplication app(argc, argv);
    std::printf("platform %s, OpenGL %s\n", qPrintable(QGuiApplication::platformName()),
                C3DModel::OpenGLAvailable() ? "available" : "not available");
    if (C3DModel::OpenGLAvailable()) {
      const QSurfaceFormat f = CModelRenderer().ContextFormat();
      std::printf("context %d.%d %s profile, depth %d bits\n", f.majorVersion(),
                  f.minorVersion(),
                  f.profile() == QSurfaceFormat::CompatibilityProfile ? "compatibility"
                  : f.profile() == QSurfaceFormat::CoreProfile        ? "core"
                                                                      : "no",
                  f.depthBufferSize());
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) status = 1;
    else benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::filesystem::remove_all(root);
  return status;
}
