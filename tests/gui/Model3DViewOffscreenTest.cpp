// The 3D view on the offscreen platform, which has no OpenGL: there it is a plain white page
// and the main window opens and runs as usual.

#include <QOpenGLWidget>
#include <QtTest>

#include "gui/MainWindowHarness.h"
#include "ModuleModel.h"
#include "support/TempRoot.h"
#include "ThreeDsWriter.h"
#include "gui/base/QtEventLoop.h"
#include "gui/view/Model3DView.h"

namespace orvane::test {

class Model3DViewOffscreenTest : public QObject {
  Q_OBJECT

 private slots:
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
        C3DModel view(state, state.model3D, loop);
        // The model loads either way; a missing file leaves it empty and nothing else.
        QCOMPARE(state.model3D.objects.size(), std::size_t(withModel ? 4 : 0));
        QVERIFY(!view.HasOpenGL());
        QVERIFY(view.findChildren<QOpenGLWidget*>().isEmpty());
        QVERIFY(view.Host().IsTimerRunning(C3DModel::kRedrawTimer));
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
