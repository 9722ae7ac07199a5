// On a screen smaller than the window's template (Xvfb 1093 × 614, what 1366 × 768 at 125 %
// scaling leaves), the window opens fitting the screen and that is its minimum size.

#include <QScreen>
#include <QtTest>

#include "gui/MainWindowHarness.h"
#include "gui/pages/ChartShow.h"

namespace orvane::test {

class MainWindowSmallScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void theWindowOpensFittingTheScreenAndCanShrinkToIt() {
    MainWindowHarness h(Language::English);
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    const QSize screen = h.dialog->screen()->availableGeometry().size();
    QVERIFY(h.dialog->width() <= screen.width() && h.dialog->height() <= screen.height());
    QCOMPARE(h.dialog->minimumSize(), h.dialog->size());
    // The layout followed: the pages fill the page area.
    QCOMPARE(h.dialog->ChartPage()->geometry(), h.Control(mainwnd::kPageArea)->geometry());
    QVERIFY(h.Control(mainwnd::kTrafficBox)->geometry().right() < h.dialog->width());
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::MainWindowSmallScreenTest)
#include "MainWindowSmallScreenTest.moc"
