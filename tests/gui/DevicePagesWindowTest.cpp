// The device pages in the real main window, offscreen: which page and which controls each
// model gets, and a calibration flow on each page against the simulated module.

#include <QtTest>

#include <set>

#include "core/pages/PageIds.h"
#include "gui/MainWindowHarness.h"
#include "gui/app/Skin.h"
#include "gui/base/DialogUnits.h"
#include "gui/pages/CalDlgView.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowDataView.h"
#include "gui/pages/Vnx660View.h"
#include "gui/res/DialogTemplates.h"

namespace orvane::test {

using namespace mainwnd;

namespace {

constexpr int kWaitMs = 10000;

// The right-hand half of the page selector: the model's page.
void ShowModelPage(MainWindowHarness& h) {
  h.state.hoverHalf = PageMode::Model;
  h.dialog->OnPageSelector();
}

void OpenAndPoll(MainWindowHarness& h) {
  h.OpenSimPort();
  QVERIFY(h.state.portOpen);
  QTRY_VERIFY_WITH_TIMEOUT(h.state.pollingActive.load(), kWaitMs);
}

}  // namespace

class DevicePagesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // As the program runs: the shipped skin over every window.
    qApp->setStyleSheet(LoadSkinFile(QStringLiteral(ORVANE_SOURCE_DIR "/config/Com.smf")));
    QVERIFY(!qApp->styleSheet().isEmpty());
  }

  void eachModelGetsItsPageAndItsControls() {
    MainWindowHarness h(Language::English);
    ShowModelPage(h);
    // The controls some standard-page models lack.
    const int optional[] = {showdata::kThresholdSet, showdata::kInstallSet, showdata::kRadioUpward,
                            showdata::kRadioDownward, showdata::kDefault, showdata::kClear};
    const std::set<int> model7 = {showdata::kInstallSet, showdata::kRadioUpward, showdata::kDefault};
    CDevicePageView* pages[] = {h.dialog->StandardPage(), h.dialog->SamplingPage(),
                                h.dialog->Vnx660Page()};
    for (int model = 0; model <= 13; ++model) {
      // A radio other than "Horizontol" left checked is reset by the next showing.
      h.dialog->StandardPage()->Logic().SelectCalMode(1);
      h.Choose(kModelList, model);
      const QString where = QStringLiteral("model %1").arg(model);
      CDevicePageView* shown = model <= 7 ? pages[0] : model <= 12 ? pages[1] : pages[2];
      for (CDevicePageView* page : pages) {
        QVERIFY2(page->isHidden() == (page != shown), qPrintable(where));
        QVERIFY2(page->IsRefreshing() == (page == shown), qPrintable(where));
      }
      QVERIFY2(h.dialog->ChartPage()->isHidden(), qPrintable(where));
      if (model > 7) continue;
      CQtControlHost& s = h.dialog->StandardPage()->Host();
      for (int id : optional) {
        const bool expected = model == 5 || model == 6 || (model == 7 && model7.count(id));
        QVERIFY2(s.IsShown(id) == expected, qPrintable(where + QStringLiteral(" control %1").arg(id)));
      }
      QVERIFY2(s.IsChecked(showdata::kRadioHorizontal) && !s.IsChecked(showdata::kRadioUpward),
               qPrintable(where));
      QVERIFY2(s.Text(pageids::kCalTip) == "Tip: Preparing Horizontal mode calibration",
               qPrintable(where));
      for (int id : {showdata::kThresholdList, showdata::kInstallList, pageids::kDeclinationGet,
                     showdata::kRadioHorizontal, showdata::kCal, showdata::kSave})
        QVERIFY2(s.IsShown(id), qPrintable(where));
    }
    // Under the skin the pages keep their own fonts: the template's, and the heavy value font.
    const DialogTemplate& t = StandardPageTemplate(Language::English);
    const QFont templateFont = TemplateFont(t.fontFamily, t.pointSize);
    CQtControlHost& s = h.dialog->StandardPage()->Host();
    auto same = [](const QFont& a, const QFont& b) {
      return a.families() == b.families() && a.pixelSize() == b.pixelSize() && a.weight() == b.weight();
    };
    // Also when the skin is applied to a window that exists already.
    for (bool reapplied : {false, true}) {
      if (reapplied) {
        const QString skin = qApp->styleSheet();
        qApp->setStyleSheet(QString());
        qApp->setStyleSheet(skin);
      }
      for (int id : {showdata::kThresholdLabel, showdata::kCalibrationGroup, showdata::kRadioHorizontal,
                     showdata::kCal, showdata::kThresholdList, pageids::kCalTip})
        QVERIFY2(same(s.Control(id)->font(), templateFont), qPrintable(QString::number(id)));
      QVERIFY(same(s.Control(pageids::kRollValue)->font(), PageValueFont()));
    }
    // The chart page comes back on the left half; the model pages hide and stop.
    h.state.hoverHalf = PageMode::Chart;
    h.dialog->OnPageSelector();
    for (CDevicePageView* page : pages) QVERIFY(page->isHidden() && !page->IsRefreshing());
  }

  void standardPageCountsDownOnceTheModuleAcknowledgesCal() {
    sim::SimConfig module;
    module.model = 5;
    module.still = true;
    module.attitude = {-12.5, 3.25, 201.75};
    MainWindowHarness h(Language::English, module);
    h.Choose(kModelList, 5);
    OpenAndPoll(h);
    ShowModelPage(h);
    CShowData* page = h.dialog->StandardPage();
    CQtControlHost& s = page->Host();
    QTRY_COMPARE_WITH_TIMEOUT(s.Text(pageids::kYawValue), std::string("201.75°"), kWaitMs);
    QCOMPARE(s.Text(pageids::kRollValue), std::string("3.25°"));
    QVERIFY(!s.IsTimerRunning(pageids::TIMER_CAL_COUNTDOWN));
    qobject_cast<QAbstractButton*>(s.Control(showdata::kCal))->click();
    QTRY_VERIFY_WITH_TIMEOUT(h.CountPrompts("Successful Operation!!") >= 1, kWaitMs);
    QVERIFY(s.IsTimerRunning(pageids::TIMER_CAL_COUNTDOWN));
    QTRY_COMPARE_WITH_TIMEOUT(s.Text(pageids::kCalTip), std::string("Tip: Calibrating...   2s"), kWaitMs);
    QVERIFY(s.Pos(pageids::kCalProgress) >= 1);
    // The module saw the horizontal start of this model.
    bool started = false;
    for (const auto& m : h.Module().Received()) started |= m.bytes.size() > 3 && m.bytes[3] == 0x41;
    QVERIFY(started);
  }

  void samplingPageShowsTheResultsAndTheSampleCount() {
    sim::SimConfig module;
    module.model = 8;
    MainWindowHarness h(Language::Chinese, module);
    h.Choose(kModelList, 8);
    OpenAndPoll(h);
    ShowModelPage(h);
    CCalDlg* page = h.dialog->SamplingPage();
    CQtControlHost& c = page->Host();
    QCOMPARE(c.Text(caldlg::kXValue), std::string("0%"));
    auto click = [&](int id) { qobject_cast<QAbstractButton*>(c.Control(id))->click(); };
    click(caldlg::kStart);
    QTRY_VERIFY_WITH_TIMEOUT(h.Module().Settings().calibrating, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(h.CountPrompts(h.strings->Load(IDS_SUCCESS)) >= 1, kWaitMs);
    // Sample is sent once and never repeated, and the send path drops a command while a
    // poll's reply is awaited: stop polling first.
    h.Click(kStartStop);
    QTRY_VERIFY_WITH_TIMEOUT(!h.state.pollingActive.load(), kWaitMs);
    click(caldlg::kSample);
    QTRY_COMPARE_WITH_TIMEOUT(c.Text(caldlg::kSampleValue), std::string("1"), kWaitMs);
    click(caldlg::kStop);
    // One sample: the module reports 64, 61 and 57 percent.
    QTRY_COMPARE_WITH_TIMEOUT(c.Text(caldlg::kXValue), std::string("64%"), kWaitMs);
    QCOMPARE(c.Text(caldlg::kYValue), std::string("61%"));
    QCOMPARE(c.Text(caldlg::kZValue), std::string("57%"));
    click(caldlg::kInstallGet);
    QTRY_COMPARE_WITH_TIMEOUT(c.Selected(caldlg::kInstallReadback), 0, kWaitMs);
    QCOMPARE(c.Text(caldlg::kInstallReadback), std::string("水平安装"));
  }

  void vnx660PageFollowsTheModulesWorkModeAndCountsDown() {
    sim::SimConfig module;
    module.model = 13;
    module.workMode = 1;
    MainWindowHarness h(Language::English, module);
    h.Choose(kModelList, 13);
    OpenAndPoll(h);
    ShowModelPage(h);
    CVNX660* page = h.dialog->Vnx660Page();
    CQtControlHost& v = page->Host();
    QTRY_COMPARE_WITH_TIMEOUT(v.Text(vnx660::kStateLabel),
                              std::string("Integrated & anti-interference mode , gyro is not out of range."),
                              kWaitMs);
    v.Select(vnx660::kWorkModeList, 2);
    qobject_cast<QAbstractButton*>(v.Control(vnx660::kWorkModeSet))->click();
    QTRY_COMPARE_WITH_TIMEOUT(v.Text(vnx660::kStateLabel),
                              std::string("Integration & no interference mode , gyro is not out of range."),
                              kWaitMs);
    qobject_cast<QAbstractButton*>(v.Control(vnx660::kStart))->click();
    QTRY_VERIFY_WITH_TIMEOUT(v.IsTimerRunning(pageids::TIMER_CAL_COUNTDOWN), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(v.Text(pageids::kCalTip), std::string("Tip: Calibrating...   2s"), kWaitMs);
    // The standard page does not count for this model.
    QVERIFY(!h.dialog->StandardPage()->Host().IsTimerRunning(pageids::TIMER_CAL_COUNTDOWN));
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::DevicePagesWindowTest)
#include "DevicePagesWindowTest.moc"
