// The main window from the keyboard, under a real X server with the shipped skin: the page
// selector switches with the arrow keys, Enter in a typed box sends it as its Set button does,
// Tab runs through each panel in reading order, the shortcuts do what their buttons do, the
// language pair is a group of its own, and every control that takes the focus shows it.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolTip>
#include <QSignalSpy>
#include <QtTest>

#include "gui/MainWindowHarness.h"
#include "gui/app/BmpButton.h"
#include "gui/app/Skin.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowTool.h"
#include "gui/pages/ShowDataView.h"
#include "gui/pages/Vnx660View.h"
#include "core/pages/PageIds.h"

namespace orvane::test {

using namespace mainwnd;

namespace {

// The control that has the focus: an editable list rather than its typing field.
QWidget* FocusedControl() {
  QWidget* w = QApplication::focusWidget();
  if (auto* list = w ? qobject_cast<QComboBox*>(w->parentWidget()) : nullptr) return list;
  return w;
}

QString Name(const QWidget* w) {
  if (!w) return QStringLiteral("(none)");
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Presses Tab `count` times from where the focus is; the controls it stopped at, in order.
QStringList TabStops(int count) {
  QStringList stops;
  for (int i = 0; i < count; ++i) {
    stops << Name(FocusedControl());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return stops;
}

void ShowAndActivate(MainWindowHarness& h) {
  h.dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
  QApplication::setActiveWindow(h.dialog.get());  // no window manager activates it
  QTRY_VERIFY(h.dialog->isActiveWindow());
}

}  // namespace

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

  // The language pair is a group of its own: after a switch by mouse or by arrow key exactly
  // one of the two is checked, and the pages' calibration radios keep their state.
  void theLanguageRadiosAreOneGroupOfTheirOwn() {
    for (Language start : {Language::English, Language::Chinese}) {
      MainWindowHarness h(start);
      h.Choose(kModelList, 13);
      h.dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
      h.state.hoverHalf = PageMode::Model;
      h.dialog->OnPageSelector();  // the VNX660 page with its one calibration radio
      QApplication::setActiveWindow(h.dialog.get());
      QTRY_VERIFY(h.dialog->isActiveWindow());
      auto* chinese = qobject_cast<QAbstractButton*>(h.Control(kLanguageChinese));
      auto* english = qobject_cast<QAbstractButton*>(h.Control(kLanguageEnglish));
      QList<QRadioButton*> pageRadios;
      for (QWidget* page : {static_cast<QWidget*>(h.dialog->StandardPage()), static_cast<QWidget*>(h.dialog->Vnx660Page())})
        pageRadios += page->findChildren<QRadioButton*>();
      QVERIFY(qobject_cast<QAbstractButton*>(h.dialog->Vnx660Page()->Host().Control(vnx660::kRadioHorizontal))->isChecked());
      const auto checkedStates = [&] {
        QList<bool> states;
        for (QRadioButton* r : pageRadios) states << r->isChecked();
        return states;
      };
      const QList<bool> pagesBefore = checkedStates();
      QAbstractButton* other = start == Language::English ? chinese : english;
      QAbstractButton* first = start == Language::English ? english : chinese;
      const auto exactlyChecked = [&](QAbstractButton* one) { return one->isChecked() && (chinese->isChecked() + english->isChecked()) == 1; };
      QVERIFY(exactlyChecked(first));
      QTest::mouseClick(other, Qt::LeftButton);
      QVERIFY(exactlyChecked(other));
      QCOMPARE(h.state.languageIndex, other == chinese ? Language::Chinese : Language::English);
      QCOMPARE(checkedStates(), pagesBefore);
      other->setFocus(Qt::TabFocusReason);
      QTRY_VERIFY(other->hasFocus());
      QTest::keyClick(other, other == chinese ? Qt::Key_Right : Qt::Key_Left);  // back by arrow key
      QVERIFY(exactlyChecked(first));
      QCOMPARE(h.state.languageIndex, start);
      QCOMPARE(checkedStates(), pagesBefore);
    }
  }

  // Tab runs through the upper band panel by panel, each row by row (the device settings:
  // Addr, Baud, Fre., M.Dec., each box before its Set button), the checked language radio, the page
  // selector, the chart toolbar's six buttons and the traffic box, and comes round again.
  void tabFollowsTheReadingOrderOfEachPanel() {
    MainWindowHarness h(Language::English);
    ShowAndActivate(h);
    h.OpenSimPort();  // every button enabled
    QTRY_VERIFY(h.state.portOpen);
    QStringList expected;
    for (int id : {kComList, kParityList, kBaudList, kOpenClose, kModelList, kOutputModeList,
                   kProtocolList, kAddrBox, kStartStop, kNewAddressBox, kAddressSet, kModuleBaudList,
                   kBaudSet, kFrequencyList, kFrequencySet, kDeclinationBox, kDeclinationSet,
                   kRecordPathBox, kBrowse, kRecordStartStop, kLanguageEnglish})
      expected << Name(h.Control(id));
    expected << Name(h.dialog->Selector());
    for (QWidget* button : h.dialog->Toolbar()->Buttons()) expected << Name(button);
    expected << Name(h.Control(kTrafficBox));
    h.Control(kComList)->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(FocusedControl(), h.Control(kComList));
    const QStringList stops = TabStops(static_cast<int>(expected.size()));
    QCOMPARE(stops.mid(9, 8), expected.mid(9, 8));  // the device settings first, for a clear message
    QCOMPARE(stops, expected);
    QCOMPARE(FocusedControl(), h.Control(kComList));  // round again

    // A settings page: from the selector into the page's first list, from its last button on
    // to the traffic box.
    h.Choose(kModelList, 5);
    h.state.hoverHalf = PageMode::Model;
    h.dialog->OnPageSelector();
    CQtControlHost& page = h.dialog->StandardPage()->Host();
    h.dialog->Selector()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(h.dialog->Selector()->hasFocus());
    const QStringList pageStops = TabStops(2);
    QCOMPARE(pageStops.last(), Name(page.Control(showdata::kThresholdList)));
    page.Control(showdata::kSave)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(page.Control(showdata::kSave)->hasFocus());
    QCOMPARE(TabStops(2).last(), Name(h.Control(kTrafficBox)));
  }

  // Ctrl+O, Ctrl+R and Ctrl+P do what their buttons do, from wherever the focus is (here a
  // box being typed in); Ctrl+P only while the chart is shown. F1 shows the help of the
  // focused control's panel.
  void theShortcutsDoWhatTheirButtonsDo() {
    MainWindowHarness h(Language::English);
    ShowAndActivate(h);
    auto* com = qobject_cast<QComboBox*>(h.Control(kComList));
    for (int i = 0; i < com->count(); ++i)
      if (com->itemText(i).startsWith(QStringLiteral("COM3 "))) com->setCurrentIndex(i);
    QWidget* typing = qobject_cast<QComboBox*>(h.Control(kNewAddressBox))->lineEdit();
    typing->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(typing->hasFocus());
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
      QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };

    press(Qt::Key_O);
    QTRY_VERIFY(h.state.portOpen);
    QTRY_VERIFY_WITH_TIMEOUT(h.Module().ReceivedCount() > 0, 5000);  // the module is asked
    QCOMPARE(h.Host().Text(kOpenClose), std::string("Close"));

    press(Qt::Key_R);
    QVERIFY(h.dialog->Core().Recorder().IsRecording());
    const std::filesystem::path file = h.dialog->Core().Recorder().RecordFilePath();
    QVERIFY(std::filesystem::exists(file));
    QCOMPARE(h.Host().Text(kRecordStartStop), std::string("Stop"));
    press(Qt::Key_R);
    QVERIFY(!h.dialog->Core().Recorder().IsRecording());
    QCOMPARE(h.Host().Text(kRecordStartStop), std::string("Start"));

    const auto pictures = [&] {
      std::error_code error;
      auto files = std::filesystem::directory_iterator(h.paths.pictureFolder, error);
      return std::distance(begin(files), end(files));
    };
    press(Qt::Key_P);
    QCOMPARE(pictures(), 1);
    h.Choose(kModelList, 5);
    h.state.hoverHalf = PageMode::Model;
    h.dialog->OnPageSelector();
    press(Qt::Key_P);
    QCOMPARE(pictures(), 1);  // the chart is hidden: no picture

    press(Qt::Key_O);
    QTRY_VERIFY(!h.state.portOpen);
    QCOMPARE(h.Host().Text(kOpenClose), std::string("Open"));
    QVERIFY(h.prompts.empty());

    h.state.hoverHalf = PageMode::Chart;
    h.dialog->OnPageSelector();
    const struct {
      QWidget* focus;
      int mark;
    } helps[] = {{h.Control(kBaudList), kPortHelp},
                 {h.Control(kDeclinationSet), kDeviceSettingsHelp},
                 {h.Control(kBrowse), kRecordingHelp},
                 {h.dialog->Selector(), kPagesHelp},
                 {h.dialog->Toolbar()->Buttons().front(), kAttitudeHelp},
                 {h.Control(kTrafficBox), kTrafficHelp}};
    for (const auto& c : helps) {
      QToolTip::hideText();
      c.focus->setFocus(Qt::TabFocusReason);
      QTRY_VERIFY(c.focus->hasFocus());
      press(Qt::Key_F1, Qt::NoModifier);
      QTRY_VERIFY2(QToolTip::isVisible(), qPrintable(Name(c.focus)));
      QCOMPARE(QToolTip::text(), h.Control(c.mark)->toolTip());
    }
  }

  // Each focus stop of the window, the chart toolbar and every page looks different with the
  // focus than without it.
  void everyControlThatTakesTheFocusShowsIt() {
    for (Language language : {Language::English, Language::Chinese}) {
      MainWindowHarness h(language);
      ShowAndActivate(h);
      // A keyboard user: the style marks the focus once Tab has moved it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      // The focus waits on one of these between two controls.
      QWidget* const parkings[] = {h.Control(kTrafficBox), h.Control(kComList)};
      QStringList unchanged;
      // The chart with its toolbar, then each page family (standard, sampling, VNX660).
      for (int model : {-1, 5, 8, 13}) {
        if (model >= 0) {
          h.Choose(kModelList, model);
          h.state.hoverHalf = PageMode::Model;
          h.dialog->OnPageSelector();
        }
        for (QWidget* w : h.dialog->findChildren<QWidget*>()) {
          if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
              qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
          QWidget* parking = parkings[w == parkings[0] ? 1 : 0];
          parking->setFocus();
          QTRY_VERIFY(parking->hasFocus());
          const QImage before = w->grab().toImage();
          w->setFocus(Qt::TabFocusReason);
          QTRY_VERIFY(w->hasFocus());
          if (w->grab().toImage() == before) unchanged << Name(w);
        }
      }
      QVERIFY2(unchanged.isEmpty(), qPrintable(QStringLiteral("no focus shown: ") + unchanged.join(QLatin1Char(' '))));
    }
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::MainWindowKeysTest)
#include "MainWindowKeysTest.moc"
