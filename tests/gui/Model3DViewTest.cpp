// The 3D view on a real X server (Xvfb, Mesa's llvmpipe): the shipped model drawn lit in its
// objects' colours, turned by the reading as the camera maths predicts, and animated only
// while the main window is the active window.

#include <QApplication>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "gui/MainWindowHarness.h"
#include "ModuleModel.h"
#include "support/TempRoot.h"
#include "ThreeDsWriter.h"
#include "gui/base/QtEventLoop.h"
#include "gui/view/Model3DView.h"

namespace orvane::test {

namespace {

constexpr int kBoard = 0;  // the housing
constexpr int kConnector = 1;
constexpr int kArrow = 3;
constexpr int kShippedObjects = 4;

// Fixed-function lighting of a vertex of colour c: a + c·k, where a is the ambient part
// (light 0.5 + scene 0.2, times the default material ambient 0.2) and k the diffuse factor.
constexpr double kAmbient = 0.14 * 255;

struct PixelFit {
  int object = -1;
  double k = 0;
};

// The shipped object whose lit colour explains the pixel best, within a few levels.
PixelFit Explain(QRgb p) {
  const double px[3] = {double(qRed(p)), double(qGreen(p)), double(qBlue(p))};
  PixelFit best;
  double bestError = 6.0;
  for (int i = 0; i < kShippedObjects; ++i) {
    const scene::Rgb c = scene::ObjectColour(std::size_t(i));
    const double cx[3] = {double(c.r), double(c.g), double(c.b)};
    // Channels at 255 may be clipped: estimate k from the others.
    double num = 0, den = 0;
    for (int j = 0; j < 3; ++j) {
      if (px[j] >= 254) continue;
      num += cx[j] * (px[j] - kAmbient);
      den += cx[j] * cx[j];
    }
    const double k = den > 0 ? std::clamp(num / den, 0.0, 1.0) : 1.0;
    double error = 0;
    for (int j = 0; j < 3; ++j)
      error = std::max(error, std::abs(std::min(255.0, kAmbient + cx[j] * k) - px[j]));
    if (error < bestError) {
      bestError = error;
      best = {i, k};
    }
  }
  return best;
}

// Where the camera puts a model point: T(0, 0, -15) · Ry · Rx · Rz, then a 40° perspective
// over the viewport (y downwards, as in the image).
QPointF Project(const Vec3& v, const scene::Angles& a, QSize size) {
  const double rad = std::numbers::pi / 180;
  double x = v.x, y = v.y, z = v.z, t;
  const double cz = std::cos(a.z * rad), sz = std::sin(a.z * rad);
  t = x * cz - y * sz, y = x * sz + y * cz, x = t;
  const double cx = std::cos(a.x * rad), sx = std::sin(a.x * rad);
  t = y * cx - z * sx, z = y * sx + z * cx, y = t;
  const double cy = std::cos(a.y * rad), sy = std::sin(a.y * rad);
  t = x * cy + z * sy, z = -x * sy + z * cy, x = t;
  z -= scene::kModelDistance;
  const double f = 1 / std::tan(scene::kFieldOfViewDeg / 2 * rad);
  const double aspect = double(size.width()) / size.height();
  return {(1 + f / aspect * x / -z) * size.width() / 2, (1 - f * y / -z) * size.height() / 2};
}

struct ObjectPixels {
  int count = 0;
  QRectF box;
  QPointF centroid;
};

// The pixels each object shows (lit enough to tell the objects apart).
std::vector<ObjectPixels> ObjectsIn(const QImage& image, int* unexplained, int* white) {
  std::vector<ObjectPixels> objects(kShippedObjects);
  std::vector<QPointF> sums(kShippedObjects);
  *unexplained = *white = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if ((p & 0xFFFFFF) == 0xFFFFFF) {
        ++*white;
        continue;
      }
      const PixelFit fit = Explain(p);
      if (fit.object < 0) {
        ++*unexplained;
        continue;
      }
      if (fit.k < 0.12) continue;  // the lid, lit at a grazing angle, is dim but its own
      ObjectPixels& o = objects[std::size_t(fit.object)];
      const QRectF pixel(x, y, 1, 1);
      o.box = o.count == 0 ? pixel : o.box.united(pixel);
      ++o.count;
      sums[std::size_t(fit.object)] += QPointF(x + 0.5, y + 0.5);
    }
  }
  for (int i = 0; i < kShippedObjects; ++i)
    if (objects[std::size_t(i)].count > 0)
      objects[std::size_t(i)].centroid = sums[std::size_t(i)] / objects[std::size_t(i)].count;
  return objects;
}

// A view alone in a runtime root holding the shipped model; its timer stopped, so each
// frame shows exactly the reading of the last Tick.
struct ViewFixture {
  TempRoot root;
  std::filesystem::path previous = std::filesystem::current_path();
  CManualClock clock;
  CQtEventLoop loop{clock};
  AppState state;
  std::unique_ptr<C3DModel> view;

  // Without multisampling every pixel is exactly one object's lit colour, so each can be
  // explained; with it, edge pixels blend two.
  explicit ViewFixture(int samples = 0) {
    CModelRenderer::SetSamples(samples);
    model3ds::WriteBytes(root.Config() / "Mod.3DS", model3ds::ModuleModelFile());
    std::filesystem::current_path(root.Bin());
    view = std::make_unique<C3DModel>(state, state.model3D, loop);
    view->Host().StopTimer(C3DModel::kRedrawTimer);
  }
  ~ViewFixture() {
    view.reset();
    CModelRenderer::SetSamples(4);
    std::filesystem::current_path(previous);
  }
  QImage Frame(DeviceModel model, AttitudeReading reading) {
    state.deviceModel = model;
    state.attitudeReading = reading;
    view->Tick();
    return view->RenderFrame();
  }
};

}  // namespace

class Model3DViewTest : public QObject {
  Q_OBJECT

 private slots:
  void theShippedModelIsDrawnLitInTheObjectColoursOnWhite() {
    ViewFixture f;
    QVERIFY(C3DModel::OpenGLAvailable());
    QVERIFY(f.view->HasOpenGL());
    QCOMPARE(f.state.model3D.objects.size(), std::size_t(kShippedObjects));
    const QSize size(640, 480);
    f.view->resize(size);
    f.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));

    const QImage image = f.Frame(0, {});
    QCOMPARE(image.size(), size);
    for (QPoint corner : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(639, 479)})
      QCOMPARE(image.pixel(corner), qRgb(255, 255, 255));
    int unexplained = 0, white = 0;
    const auto objects = ObjectsIn(image, &unexplained, &white);
    // Every drawn pixel is one of the table's colours under the light, nothing else.
    QCOMPARE(unexplained, 0);
    QVERIFY2(white > size.width() * size.height() / 2, qPrintable(QString::number(white)));
    // Seen from behind: the housing's rear face, the connector in front of it, lit brightly.
    QVERIFY2(objects[kBoard].count > 1000, qPrintable(QString::number(objects[kBoard].count)));
    QVERIFY2(objects[kConnector].count > 300,
             qPrintable(QString::number(objects[kConnector].count)));
    const QRgb centre = image.pixel(objects[kConnector].centroid.toPoint());
    QVERIFY(Explain(centre).object == kConnector && Explain(centre).k > 0.8);
    // What the view paints is that frame.
    QCOMPARE(f.view->grab().toImage().convertToFormat(QImage::Format_RGB32),
             image.convertToFormat(QImage::Format_RGB32));
  }

  // Each case: where the camera maths puts the board and the arrow, the frame shows them.
  void theReadingTurnsTheModelAsTheCameraMathsPredicts() {
    const struct {
      const char* what;
      DeviceModel model;
      AttitudeReading reading;
      QSize size;
      bool arrowShows;
    } cases[] = {
        {"at rest", 0, {}, {640, 480}, false},
        {"yaw 90 turns the arrow to the right", 5, {0, 0, 90}, {640, 480}, true},
        {"yaw 90 on a model of the first four", 2, {0, 0, 90}, {640, 480}, true},
        {"pitch 30 raises the nose on models 0 to 3", 0, {0, 30, 0}, {640, 480}, true},
        {"pitch 30 lowers the nose on the others", 5, {0, 30, 0}, {640, 480}, false},
        {"roll 30, seen at yaw 60, on models 0 to 3", 1, {30, 0, 60}, {640, 480}, true},
        {"roll 30, seen at yaw 60, on the others", 9, {30, 0, 60}, {640, 480}, false},
        {"a tall window keeps the field of view", 5, {0, 0, 90}, {300, 600}, true},
        {"a wide window keeps the field of view", 5, {0, 0, 90}, {900, 300}, true},
    };
    ViewFixture f;
    f.view->resize(cases[0].size);
    f.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    QImage rest;
    for (const auto& c : cases) {
      f.view->resize(c.size);
      QTRY_COMPARE(f.view->size(), c.size);
      const QImage image = f.Frame(c.model, c.reading);
      if (rest.isNull()) rest = image;
      const scene::Angles angles = scene::RotationFor(c.model, c.reading);
      QCOMPARE(f.view->Angles(), angles);
      int unexplained = 0, white = 0;
      const auto objects = ObjectsIn(image, &unexplained, &white);
      QVERIFY2(unexplained == 0, c.what);
      for (int object : {kBoard, kArrow}) {
        const ObjectPixels& seen = objects[std::size_t(object)];
        if (object == kArrow && !c.arrowShows) continue;
        QVERIFY2(seen.count > 100, qPrintable(QStringLiteral("%1: object %2 shows %3 pixels")
                                                  .arg(c.what).arg(object).arg(seen.count)));
        QRectF predicted;
        for (const Vec3& v : f.state.model3D.objects[std::size_t(object)].vertices) {
          const QRectF p(Project(v, angles, c.size), QSizeF(0.001, 0.001));
          predicted = predicted.isNull() ? p : predicted.united(p);
        }
        const QString where = QStringLiteral("%1: object %2 seen in (%3,%4 %5x%6), expected in "
                                             "(%7,%8 %9x%10)")
                                  .arg(c.what).arg(object)
                                  .arg(seen.box.x()).arg(seen.box.y())
                                  .arg(seen.box.width()).arg(seen.box.height())
                                  .arg(predicted.x()).arg(predicted.y())
                                  .arg(predicted.width()).arg(predicted.height());
        QVERIFY2(predicted.adjusted(-2, -2, 2, 2).contains(seen.box), qPrintable(where));
        // The board shows nearly whole, so its box fills the predicted one: a mirrored turn,
        // which might still fit inside, does not fill it.
        const QRectF inView = predicted & QRectF(QPointF(0, 0), QSizeF(c.size));
        if (object == kBoard)
          QVERIFY2(seen.box.width() > 0.9 * inView.width() &&
                       seen.box.height() > 0.9 * inView.height(),
                   qPrintable(where));
      }
      if (c.reading.yaw == 90 && c.size == QSize(640, 480)) {
        QVERIFY2(image != rest, c.what);
        // The arrow is seen whole from the side, its tip to the right, the connector left.
        QVERIFY(objects[kArrow].box.width() > 100);
        QVERIFY(objects[kArrow].centroid.x() > c.size.width() / 2.0 + 20);
        QVERIFY(objects[kConnector].centroid.x() < c.size.width() / 2.0 - 20);
      }
    }
  }

  // At rest the module reads as a solid seen from behind and above, not a bar seen edge-on:
  // the housing is a good part of the view high and shows several faces (rear, lid, bevels),
  // each lit its own way.
  void atRestTheModelShowsItsTopRearAndSides() {
    ViewFixture f;
    const QSize size(640, 480);
    f.view->resize(size);
    f.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    const QImage image = f.Frame(5, {});
    int unexplained = 0, white = 0;
    const auto objects = ObjectsIn(image, &unexplained, &white);
    QCOMPARE(unexplained, 0);
    const ObjectPixels& housing = objects[kBoard];
    QVERIFY2(housing.box.height() > 0.2 * size.height(), qPrintable(QString::number(housing.box.height())));
    std::map<int, int> faces;  // pixels by lighting, in steps of 0.05
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const PixelFit fit = Explain(image.pixel(x, y));
        if (fit.object == kBoard) ++faces[int(fit.k * 20)];
      }
    int large = 0;
    for (const auto& [step, count] : faces) large += count > 800 ? 1 : 0;
    QVERIFY2(large >= 3, qPrintable(QStringLiteral("%1 faces lit apart").arg(large)));
    // The markings lie on the lid and show from here.
    QVERIFY(objects[kArrow].count > 200);
    QVERIFY(objects[2].count > 200);
  }

  // Where the driver multisamples, the edges of a model at rest blend into the background
  // instead of stepping; while it turns they step (a quarter of the drawing), and the first
  // tick that finds it at rest draws it again, smooth.
  void edgesAreSmoothAtRestWhereTheDriverMultisamples() {
    ViewFixture f(4);
    f.view->resize(320, 240);
    f.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    const QImage turning = f.Frame(5, {0, 0, 30});
    QVERIFY(f.view->Turning());
    if (f.view->Renderer()->Samples() == 0) QSKIP("this driver gives no multisampled framebuffer");
    int unexplained = 0, white = 0;
    ObjectsIn(turning, &unexplained, &white);
    QCOMPARE(unexplained, 0);
    // The next tick finds it at rest and has the frame drawn again, once.
    const int frames = f.view->FrameCount();
    f.view->Tick();
    QVERIFY(!f.view->Turning());
    f.view->repaint();
    QCOMPARE(f.view->FrameCount(), frames + 1);
    f.view->Tick();
    f.view->repaint();
    QCOMPARE(f.view->FrameCount(), frames + 1);
    ObjectsIn(f.view->RenderFrame(), &unexplained, &white);
    QVERIFY2(unexplained > 50, qPrintable(QString::number(unexplained)));
  }

  // A still module's readings wander by hundredths of a degree; that draws nothing, while
  // the same wander summed into a visible turn does.
  void noiseOfAStillModuleDrawsNothing() {
    ViewFixture f;
    f.view->resize(320, 240);
    f.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    f.state.deviceModel = 5;
    f.state.attitudeReading = {10, 5, 30};
    for (int tick = 0; tick < 2; ++tick) {  // turned there, then at rest
      f.view->Tick();
      f.view->repaint();
    }
    const int frames = f.view->FrameCount();
    for (double d : {0.02, -0.02, 0.04, -0.01, 0.0}) {
      f.state.attitudeReading = {10 + d, 5 - d, 30 + d};
      f.view->Tick();
      f.view->repaint();
    }
    QCOMPARE(f.view->FrameCount(), frames);
    QCOMPARE(f.view->Angles().y, -30.0);
    for (double yaw : {30.03, 30.07}) {
      f.state.attitudeReading = {10, 5, yaw};
      f.view->Tick();
      f.view->repaint();
    }
    QCOMPARE(f.view->FrameCount(), frames + 1);
    QCOMPARE(f.view->Angles().y, -30.07);
  }

  void aWindowWithoutHeightNeverBreaksTheProjection() {
    ViewFixture f;
    f.view->resize(400, 300);
    f.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    const QImage before = f.Frame(5, {0, 0, 90});
    f.view->resize(400, 0);
    QCoreApplication::processEvents();
    f.view->resize(400, 300);
    QTRY_COMPARE(f.view->size(), QSize(400, 300));
    QCOMPARE(f.Frame(5, {0, 0, 90}), before);
  }

  void theModelMovesOnlyWhileTheMainWindowIsActive() {
    MainWindowHarness h(Language::English);
    auto* view = qobject_cast<C3DModel*>(h.dialog->View3D());
    QVERIFY(view);
    QVERIFY(view->HasOpenGL());
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    // Whatever focus the X server hands out arrives first; from here on activation comes
    // only from the events this test sends.
    QTest::qWait(300);

    h.state.deviceModel = 5;
    h.state.attitudeReading = {0, 0, 45};
    QApplication::setActiveWindow(h.dialog.get());  // sends ActivationChange, WindowActivate
    QVERIFY(view->Host().IsTimerRunning(C3DModel::kRedrawTimer));
    QTRY_COMPARE_WITH_TIMEOUT(view->Angles().y, -45.0, 5000);
    int frames = view->FrameCount();
    for (double yaw : {46.0, 47.0, 48.0}) {
      h.state.attitudeReading = {0, 0, yaw};
      QTRY_COMPARE_WITH_TIMEOUT(view->Angles().y, -yaw, 5000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(view->FrameCount() >= frames + 3, 5000);
    // A module at rest: the ticks go on, but after the frame that smooths its edges nothing
    // is drawn again.
    QTRY_VERIFY_WITH_TIMEOUT(!view->Turning(), 5000);
    QTest::qWait(200);
    int ticks = view->TickCount();
    frames = view->FrameCount();
    QTest::qWait(500);
    QVERIFY(view->TickCount() > ticks);
    QCOMPARE(view->FrameCount(), frames);
    h.state.attitudeReading = {0, 0, 45};
    QTRY_COMPARE_WITH_TIMEOUT(view->Angles().y, -45.0, 5000);

    QApplication::setActiveWindow(nullptr);  // ActivationChange, WindowDeactivate
    QVERIFY(!h.dialog->isActiveWindow());
    QVERIFY(!view->Host().IsTimerRunning(C3DModel::kRedrawTimer));
    QTest::qWait(200);  // repaints the deactivation itself causes
    ticks = view->TickCount();
    frames = view->FrameCount();
    h.state.attitudeReading = {0, 0, 120};
    QTest::qWait(1000);
    QCOMPARE(view->TickCount(), ticks);
    QCOMPARE(view->FrameCount(), frames);
    QCOMPARE(view->Angles().y, -45.0);
    // A repaint while inactive shows the last frame again.
    view->repaint();
    QCOMPARE(view->FrameCount(), frames);
    QCOMPARE(view->Angles().y, -45.0);

    QApplication::setActiveWindow(h.dialog.get());
    QTRY_COMPARE_WITH_TIMEOUT(view->Angles().y, -120.0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(view->FrameCount() > frames, 5000);
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::Model3DViewTest)
#include "Model3DViewTest.moc"
