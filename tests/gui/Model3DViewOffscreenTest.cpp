// The 3D view's maths, and the view on the offscreen platform, which has no OpenGL: there it
// is a plain white page and the main window opens and runs as usual.

#include <QOpenGLWidget>
#include <QtTest>

#include "gui/MainWindowHarness.h"
#include "ModuleModel.h"
#include "support/TempRoot.h"
#include "ThreeDsWriter.h"
#include "gui/app/QtEventLoop.h"
#include "gui/view/Model3DView.h"

namespace orvane::test {

class Model3DViewOffscreenTest : public QObject {
  Q_OBJECT

 private slots:
  void theRotationTableTurnsEachModelItsWay() {
    // Yaw always turns against the heading; pitch and roll keep their sign on models 4 to
    // 13 and change it on 0 to 3.
    const struct {
      AttitudeReading reading;
      scene::Angles first4, others;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 90}, {-90, 0, 0}, {-90, 0, 0}},
        {{0, 10, 0}, {0, 10, 0}, {0, -10, 0}},
        {{10, 0, 0}, {0, 0, -10}, {0, 0, 10}},
        {{-12.5, 33.25, 359.99}, {-359.99, 33.25, 12.5}, {-359.99, -33.25, -12.5}},
    };
    for (const auto& c : cases) {
      for (DeviceModel model = 0; model < kModelCount; ++model) {
        const scene::Angles expected = model <= 3 ? c.first4 : c.others;
        QVERIFY2(scene::RotationFor(model, c.reading) == expected,
                 qPrintable(QStringLiteral("model %1, roll %2 pitch %3 yaw %4")
                                .arg(model).arg(c.reading.roll).arg(c.reading.pitch)
                                .arg(c.reading.yaw)));
      }
    }
  }

  void theColourTableGivesTheObjectColoursAndRepeatsBeyondTheEighth() {
    const scene::Rgb expected[] = {{125, 221, 221}, {95, 131, 131}, {104, 158, 158},
                                   {159, 67, 67},   {109, 173, 173}, {115, 191, 191},
                                   {137, 1, 1},     {109, 173, 173}};
    for (std::size_t i = 0; i < 24; ++i)
      QVERIFY2(scene::ObjectColour(i) == expected[i % 8], qPrintable(QString::number(i)));
  }

  void theAspectAndTheTextureLookupStayInRange() {
    QCOMPARE(scene::AspectRatio(640, 480), 640.0f / 480.0f);
    QCOMPARE(scene::AspectRatio(300, 0), 300.0f);
    QCOMPARE(scene::AspectRatio(0, 0), 1.0f);
    scene::TextureTable table{};
    table[0] = 7;
    table[99] = 9;
    const struct {
      int materialIndex;
      unsigned texture;
    } cases[] = {{-1, 0}, {0, 7}, {1, 0}, {99, 9}, {100, 0}, {150, 0}, {1 << 30, 0}};
    for (const auto& c : cases)
      QVERIFY2(scene::TextureFor(table, c.materialIndex) == c.texture,
               qPrintable(QString::number(c.materialIndex)));
  }

  void withoutOpenGLTheViewIsAPlainWhitePageThatStillTicks() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QVERIFY(!C3DModel::OpenGLAvailable());
    for (const bool withModel : {true, false}) {
      TempRoot root;
      if (withModel)
        model3ds::WriteBytes(root.Config() / "Mod.3DS", model3ds::ModuleModelFile());
      const auto previous = std::filesystem::current_path();
      std::filesystem::current_path(root.Bin());
      CManualClock clock;
      CQtEventLoop loop(clock);
      AppState state;
      {
        C3DModel view(state, loop);
        // The model loads either way; a missing file leaves it empty and nothing else.
        QCOMPARE(state.model3D.objects.size(), std::size_t(withModel ? 4 : 0));
        QVERIFY(!view.HasOpenGL());
        QVERIFY(view.findChildren<QOpenGLWidget*>().isEmpty());
        QVERIFY(view.Host().IsTimerRunning(C3DModel::TIMER_REDRAW));
        view.resize(200, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        state.deviceModel = 1;
        state.attitudeReading = {5, 6, 7};
        view.Tick();
        QCOMPARE(view.Angles(), (scene::Angles{-7, 6, -5}));
        const QImage image = view.grab().toImage();
        QCOMPARE(image.pixelColor(100, 50), QColor(Qt::white));
      }
      std::filesystem::current_path(previous);
    }
  }

  void theMainWindowOpensWithThePlainView() {
    MainWindowHarness h(Language::English);
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    auto* view = qobject_cast<C3DModel*>(h.dialog->View3D());
    QVERIFY(view);
    QVERIFY(!view->HasOpenGL());
    QVERIFY(h.dialog->findChildren<QOpenGLWidget*>().isEmpty());
    QVERIFY(view->isVisible());
    // Its timer runs from creation and the ticks follow the reading.
    h.state.attitudeReading = {0, 0, 33};
    QTRY_COMPARE_WITH_TIMEOUT(view->Angles().y, -33.0, 5000);
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::Model3DViewOffscreenTest)
#include "Model3DViewOffscreenTest.moc"
