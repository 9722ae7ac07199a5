// The main window from the keyboard, under a real X server with the shipped skin: the page
// selector switches with the arrow keys, Enter in a typed box sends it as its Set button does,
// and every control that takes the focus shows that it has it.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "gui/MainWindowHarness.h"
#include "gui/app/BmpButton.h"
#include "gui/app/Skin.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowDataView.h"
#include "gui/pages/Vnx660View.h"
#include "core/pages/PageIds.h"

namespace orvane::test {

using namespace mainwnd;

class MainWindowKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qApp->setStyleSheet(LoadSkinFile(QStringLiteral(ORVANE_SOURCE_DIR "/config/Com.smf")));
  }

  void theSelectorSwitchesPagesWithTheArrowKeys() {
    MainWindowHarness h(Language::English);
    h.Choose(kModelList, 13);
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    QWidget* selector = h.dialog->Selector();
    QVERIFY(selector->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(selector, Qt::Key_Right);
    QCOMPARE(h.state.pageMode, PageMode::Model);
    QVERIFY(h.dialog->Vnx660Page()->isVisible());
    QVERIFY(h.dialog->ChartPage()->isHidden());
    QTest::keyClick(selector, Qt::Key_Left);
    QCOMPARE(h.state.pageMode, PageMode::Chart);
    QVERIFY(h.dialog->ChartPage()->isVisible());
  }

  void enterInATypedBoxClicksItsSetButton() {
    MainWindowHarness h(Language::English);
    h.Choose(kModelList, 13);
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    h.OpenSimPort();  // the Set buttons take clicks while a module is connected
    h.state.hoverHalf = PageMode::Model;
    h.dialog->OnPageSelector();
    CQtControlHost& page = h.dialog->Vnx660Page()->Host();
    const struct {
      CQtControlHost& host;
      int box, set;
    } cases[] = {{h.Host(), kNewAddressBox, kAddressSet},
                 {h.Host(), kFrequencyList, kFrequencySet},
                 {h.Host(), kDeclinationBox, kDeclinationSet},
                 {page, vnx660::kThresholdBox, vnx660::kThresholdSet}};
    for (const auto& c : cases) {
      QSignalSpy clicks(qobject_cast<QAbstractButton*>(c.host.Control(c.set)), &QAbstractButton::clicked);
      QLineEdit* edit = qobject_cast<QComboBox*>(c.host.Control(c.box))->lineEdit();
      QTest::keyClicks(edit, QStringLiteral("12"));
      QTest::keyClick(edit, Qt::Key_Return);
      QVERIFY2(clicks.size() == 1, qPrintable(QString::number(c.box)));
      QTest::keyClick(c.host.Control(c.box), Qt::Key_Enter);  // the list itself, the keypad's key
      QVERIFY2(clicks.size() == 2, qPrintable(QString::number(c.box)));
    }
  }

  void everyControlThatTakesTheFocusShowsIt() {
    for (Language language : {Language::English, Language::Chinese}) {
      MainWindowHarness h(language);
      h.Choose(kModelList, 5);  // the standard page with all its controls
      h.dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
      h.state.hoverHalf = PageMode::Model;
      h.dialog->OnPageSelector();
      QApplication::setActiveWindow(h.dialog.get());  // no window manager activates it
      QTRY_VERIFY(h.dialog->isActiveWindow());
      QWidget* parking = h.Control(kTrafficBox);  // the focus waits here between two controls
      QStringList unchanged;
      QList<QWidget*> controls = h.dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      controls += h.dialog->StandardPage()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      for (QWidget* w : controls) {
        if (w == parking || w->isHidden() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        parking->setFocus();
        QTRY_VERIFY(parking->hasFocus());
        const QImage before = w->grab().toImage();
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
        if (w->grab().toImage() == before) unchanged << w->objectName();
      }
      QVERIFY2(unchanged.isEmpty(), qPrintable(QStringLiteral("no focus shown: ") + unchanged.join(QLatin1Char(' '))));
    }
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::MainWindowKeysTest)
#include "MainWindowKeysTest.moc"
