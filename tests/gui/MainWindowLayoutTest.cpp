// The main window's proportional layout on a real X server (Xvfb, large screen).

#include <QtTest>

#include <map>

#include "gui/MainWindowHarness.h"
#include "core/window/LayoutMath.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowTool.h"

namespace orvane::test {

using namespace mainwnd;

namespace {

// Collects the geometry of each direct child whose object name begins with "ctl", keyed by the
// number after that prefix; for example, "ctl1001" is stored under 1001. Grandchildren are not
// visited. A suffix that is not a number converts to 0 through toInt, so such children share key
// 0, and the last one found wins.
std::map<int, QRect> ChildRects(QWidget* window) {
  std::map<int, QRect> rects;
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QString name = child->objectName();
    if (name.startsWith(QStringLiteral("ctl"))) rects[name.mid(3).toInt()] = child->geometry();
  }
  return rects;
}

// Requests the new size, then waits up to 5 s for the window to report it, because on a real X
// server the resize is applied asynchronously. The last processEvents lets the layout that reacts
// to the resize run before any child geometry is read.
void ResizeAndSettle(QWidget* w, QSize size) {
  w->resize(size);
  QTRY_COMPARE_WITH_TIMEOUT(w->size(), size, 5000);
  QCoreApplication::processEvents();
}

}  // namespace

class MainWindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Only horizontal positions may scale. Each control's left and right edges must equal
  // RoundScaled of the old edges at factor 2.0, while top and height stay unchanged. Comparing
  // edges rather than doubling the width allows for each edge being rounded on its own; for
  // example, edges at 10 and 25 land at 20 and 50.
  void doublingTheWidthDoublesXAndKeepsTheFixedHeights() {
    MainWindowHarness h(Language::English);
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    const QSize initial = h.dialog->size();
    const auto before = ChildRects(h.dialog.get());
    ResizeAndSettle(h.dialog.get(), QSize(initial.width() * 2, initial.height()));
    const auto after = ChildRects(h.dialog.get());
    for (const auto& [id, r] : before) {
      // The dial and the alarm lamp are left out of the proportional check; the dial is checked
      // below as a square instead.
      if (id == kDial || id == kAlarmLamp) continue;
      QCOMPARE(after.at(id).left(), RoundScaled(r.left(), 2.0f));
      QCOMPARE(after.at(id).left() + after.at(id).width(), RoundScaled(r.left() + r.width(), 2.0f));
      QCOMPARE(after.at(id).top(), r.top());
      QCOMPARE(after.at(id).height(), r.height());
    }
    // The dial stays square: twice as wide, twice as high.
    const QRect dial = after.at(kDial);
    QCOMPARE(dial.width(), dial.height());
    // One pixel of rounding is allowed between the new side and twice the old one.
    QVERIFY(std::abs(dial.width() - 2 * before.at(kDial).width()) <= 1);
    // The pages cover the page area exactly.
    QCOMPARE(h.dialog->ChartPage()->geometry(), after.at(kPageArea));
    // The toolbar likewise covers its own area control exactly.
    QCOMPARE(h.dialog->Toolbar()->geometry(), after.at(kToolbarArea));
  }

  void minimisingAndRestoringChangesNothing() {
    MainWindowHarness h(Language::Chinese);
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    const auto before = ChildRects(h.dialog.get());
    h.dialog->showMinimized();
    QCoreApplication::processEvents();
    h.dialog->showNormal();
    QCoreApplication::processEvents();
    // Comparing the whole maps means any control that moved, resized, appeared or vanished fails
    // the test.
    QCOMPARE(ChildRects(h.dialog.get()), before);
  }

  // OpeningSize caps each dimension of the template size by the screen separately. A larger screen
  // leaves 1180 × 579 as it is, a screen 1085 wide cuts only the width, and a 1000 × 500 screen
  // cuts both.
  void theOpeningSizeIsTheTemplatesCappedToTheScreen() {
    QCOMPARE(OpeningSize(QSize(1180, 579), QSize(2552, 1568)), QSize(1180, 579));
    QCOMPARE(OpeningSize(QSize(1180, 579), QSize(1085, 582)), QSize(1085, 579));  // 1366 × 768 at 125 %
    QCOMPARE(OpeningSize(QSize(1180, 579), QSize(1000, 500)), QSize(1000, 500));
  }

  void theWindowCannotBeMadeSmallerThanItOpened() {
    MainWindowHarness h(Language::English);
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    const QSize initial = h.dialog->InitialSize();
    // Asks for half the opening size; the window's minimum size must clamp the result, so neither
    // dimension drops below the initial one.
    h.dialog->resize(initial / 2);
    QCoreApplication::processEvents();
    QVERIFY(h.dialog->width() >= initial.width());
    QVERIFY(h.dialog->height() >= initial.height());
  }
};

}  // namespace orvane::test

// QTEST_MAIN creates the application and runs each private slot as a test; the moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(orvane::test::MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
