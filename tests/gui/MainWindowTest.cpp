// The real main window, offscreen, driven as a user drives it, against a simulated module.

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include "gui/MainWindowHarness.h"
#include "gui/app/BmpButton.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowTool.h"
#include "gui/res/DialogBuilder.h"
#include "gui/res/DialogTemplates.h"
#include "gui/view/AlarmLamp.h"
#include "gui/view/CompassDial.h"

namespace orvane::test {

using namespace mainwnd;

// Each slot builds its own MainWindowHarness for a language, and optionally for a simulated module
// configuration. It then drives the window through the harness's Click, Choose and Host text
// accessors and checks the shared state, the simulated module's settings and the prompts the
// window raised. Because every harness is local to its slot, no test inherits another's state.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aPortAddedAfterStartAppearsWhenTheListOpensAndTheChoiceStays() {
    MainWindowHarness h(Language::English);
    auto* com = qobject_cast<QComboBox*>(h.Control(kComList));
    // Returns the index of the first item whose text starts with the given prefix, or -1 if there
    // is none. The trailing space in "COM3 " keeps it from matching a longer name that merely
    // begins with COM3.
    const auto listed = [com](const QString& start) {
      for (int i = 0; i < com->count(); ++i)
        if (com->itemText(i).startsWith(start)) return i;
      return -1;
    };
    h.Choose(kComList, listed(QStringLiteral("COM3 ")));
    QCOMPARE(listed(QStringLiteral("COM9 ")), -1);

    // An adapter plugged in now: a second module on its own pseudo-terminal as COM9.
    std::string error;
    // Opens a pseudo-terminal and links it into the harness root as port 9; on failure, error
    // holds the reason, which QVERIFY2 prints.
    auto terminal = sim::CPseudoTerminal::Open(&error);
    QVERIFY2(terminal && sim::CreatePortLink(h.root.Path(), 9, terminal->SlavePath(), &error),
             error.c_str());
    // Opening and closing the popup is what makes the list rescan; the new entry must appear while
    // the current choice stays on COM3.
    com->showPopup();
    com->hidePopup();
    const int added = listed(QStringLiteral("COM9 "));
    QVERIFY(added >= 0);
    QVERIFY(com->currentText().startsWith(QStringLiteral("COM3 ")));
    // Each entry's identity is its tip; a pseudo-terminal has none to give.
    QVERIFY(com->itemData(added, Qt::ToolTipRole).toString().isEmpty());

    // While a port is open its list stays as it is.
    h.OpenSimPort();
    QVERIFY(h.state.portOpen);
    // Drops the terminal and removes the COM9 link so that a rescan would not find it; with a port
    // open, the entry must still remain listed.
    terminal.reset();
    std::filesystem::remove(h.root.Config() / "ports" / "COM9");
    com->showPopup();
    com->hidePopup();
    QVERIFY(listed(QStringLiteral("COM9 ")) >= 0);
    // With the port open, this click closes it; the next rescan drops COM9, and the choice is
    // still COM3.
    h.Click(kOpenClose);
    com->showPopup();
    com->hidePopup();
    QCOMPARE(listed(QStringLiteral("COM9 ")), -1);
    QVERIFY(com->currentText().startsWith(QStringLiteral("COM3 ")));
  }

  void opensInEachLanguageWithTheTemplatesTextsAndGeometry() {
    const struct {
      Language language;
      const char* com;
      const char* open;
      const char* mode;
      QPoint comListAt;  // dialog units
    } cases[] = {{Language::English, "Com:", "open", "Answer-output:", {38, 51}},
                 {Language::Chinese, "端口号:", "打开", "问答输出:", {38, 51}}};
    for (const auto& c : cases) {
      MainWindowHarness h(c.language);
      QCOMPARE(h.Host().Text(1009), std::string(c.com));
      QCOMPARE(h.Host().Text(kOpenClose), std::string(c.open));
      QCOMPARE(h.Host().Text(kOutputModeLabel), std::string(c.mode));
      // The expected pixels come from the same template's dialog units: the port list sits at (38,
      // 51) units and the dialog measures 674 × 331 units, each converted through X and Y.
      const auto units = CDialogBuilder::Units(MainWindowTemplate(c.language));
      QCOMPARE(h.Control(1001)->pos(), QPoint(units.X(c.comListAt.x()), units.Y(c.comListAt.y())));
      QCOMPARE(h.dialog->size(), QSize(units.X(674), units.Y(331)));
      // The chart page and the toolbar show; the chart's timer waits for a page choice or Open.
      QVERIFY(!h.dialog->ChartPage()->isHidden());
      QVERIFY(!h.dialog->Toolbar()->isHidden());
      QVERIFY(h.dialog->StandardPage()->isHidden());
      QVERIFY(!h.dialog->ChartPage()->IsRefreshing());
      QCOMPARE(h.dialog->Lamp()->CurrentColour(), QColor(0, 255, 0));
    }
  }

  void openingProbesPollsAndShowsTheTraffic() {
    sim::SimConfig module;
    // A still module reports the same attitude on every poll, so the dial's heading text can be
    // compared exactly with "123.45" below.
    module.still = true;
    module.attitude = {12.5, -3.25, 123.45};
    MainWindowHarness h(Language::English, module);
    h.OpenSimPort();
    QVERIFY(h.state.portOpen);
    QCOMPARE(h.Host().Text(kOpenClose), std::string("Close"));
    // Opening starts the dial timer and the chart's refresh at once, before the probe has found
    // the module.
    QVERIFY(h.Host().IsTimerRunning(TIMER_DIAL));
    QVERIFY(h.dialog->ChartPage()->IsRefreshing());
    // The probe finds the module answering and starts polling.
    QTRY_VERIFY_WITH_TIMEOUT(h.state.pollingActive.load(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(h.Host().Text(kRateLabel) != "0HZ", 5000);
    QTRY_COMPARE_WITH_TIMEOUT(h.dialog->Dial()->HeadingText(), QStringLiteral("123.45"), 5000);
    const std::string traffic = h.Host().Text(kTrafficBox);
    // Only the leading bytes of one sent frame and one received frame are matched, so the rest of
    // each frame may vary.
    QVERIFY(traffic.find("Tx: 68 04 00 07 0b") != std::string::npos);
    QVERIFY(traffic.find("Rx: 68 0d 00 84") != std::string::npos);
    QCOMPARE(h.Host().Text(kStartStop), std::string("Stop"));

    // Stop ends polling but leaves the port open; the port is only closed by the Open/Close click
    // after it.
    h.Click(kStartStop);  // Stop
    QCOMPARE(h.Host().Text(kStartStop), std::string("Start"));
    QVERIFY(!h.state.pollingActive);
    h.Click(kOpenClose);
    QVERIFY(!h.state.portOpen);
    QCOMPARE(h.Host().Text(kOpenClose), std::string("Open"));
  }

  void theSetButtonsReachTheModuleAndAreAcknowledged() {
    MainWindowHarness h(Language::English);
    h.OpenSimPort();
    QTRY_VERIFY_WITH_TIMEOUT(h.state.pollingActive.load(), 5000);

    h.Host().SetText(kNewAddressBox, "7");
    h.Click(kAddressSet);
    // The address is confirmed in three places: the state's deviceAddress, the address box and the
    // simulated module's stored setting.
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(h.state.deviceAddress.load()), 7, 5000);
    QCOMPARE(h.Host().Text(kAddrBox), std::string("7"));
    QCOMPARE(static_cast<int>(h.Module().Settings().address), 7);

    h.Host().SetText(kDeclinationBox, "-5.7");
    h.Click(kDeclinationSet);
    // The shown declination is the entered value with a degree sign appended.
    QTRY_COMPARE_WITH_TIMEOUT(h.Host().Text(kDeclinationValue), std::string("-5.7°"), 5000);
    QCOMPARE(h.Module().Settings().declination, -5.7);

    h.Choose(kModuleBaudList, 3);  // 19200: the port reopens at the new rate
    h.Click(kBaudSet);
    // After the baud change the port must be open again at 19200, and the port-side baud list
    // (1002) must show the same index, 3.
    QTRY_COMPARE_WITH_TIMEOUT(h.state.lineSettings.baudRate, 19200, 5000);
    QVERIFY(h.state.portOpen);
    QCOMPARE(h.Host().Selected(1002), 3);

    h.Host().SetText(kFrequencyList, "50");
    h.Click(kFrequencySet);
    // This is checked without waiting, so the period is set on the click itself: 50 gives 1000 /
    // 50 = 20 ms.
    QCOMPARE(h.state.pollPeriodMs.load(), 20);
    // The earlier set operations must have raised at least three success prompts by now.
    QTRY_VERIFY_WITH_TIMEOUT(h.CountPrompts("Successful Operation!!") >= 3, 5000);

    // An address of 239 is refused before anything is sent: exactly one prompt is added at once,
    // and the module keeps address 7.
    h.Host().SetText(kNewAddressBox, "239");  // refused, nothing sent
    const std::size_t before = h.prompts.size();
    h.Click(kAddressSet);
    QCOMPARE(h.prompts.size(), before + 1);
    QCOMPARE(static_cast<int>(h.Module().Settings().address), 7);
  }

  void theModelAndProtocolListsRebuildTheFrequencyList() {
    MainWindowHarness h(Language::English);
    // Model index 0 with protocol index 1 gives the text protocol and 12 frequencies; model index
    // 7 gives 7 and is saved under the MODEL key.
    h.Choose(kModelList, 0);
    h.Choose(kProtocolList, 1);
    QCOMPARE(h.state.protocolKind.load(), ProtocolKind::Text);
    QCOMPARE(h.Host().ItemCount(kFrequencyList), 12);
    h.Choose(kModelList, 7);
    QCOMPARE(h.Host().ItemCount(kFrequencyList), 7);
    QCOMPARE(h.settings.ReadString("MODEL"), std::string("VNX510"));
  }

  void thePageSelectorSwitchesHalves() {
    // The split falls at 275 / 2 = 137.5: x = 137 is the left half (Chart) and x = 138 the right
    // half (Model). A point past the button's width returns the mode that was passed in.
    QCOMPARE(HalfUnder(137, 275, PageMode::Model), PageMode::Chart);
    QCOMPARE(HalfUnder(138, 275, PageMode::Chart), PageMode::Model);
    QCOMPARE(HalfUnder(300, 275, PageMode::Chart), PageMode::Chart);  // beyond the button: unchanged

    MainWindowHarness h(Language::English);
    h.Choose(kModelList, 13);
    CBmpButton* selector = h.dialog->Selector();
    // Sends a bare mouse move with no buttons so the selector registers the hover before the
    // click.
    auto hover = [&](QPoint at) {
      QMouseEvent move(QEvent::MouseMove, at, selector->mapToGlobal(at), Qt::NoButton,
                       Qt::NoButton, {});
      QApplication::sendEvent(selector, &move);
    };
    hover(QPoint(selector->width() - 5, 2));
    QVERIFY(selector->IsHovering());
    // Clicking near the right edge shows and refreshes the model page and hides the chart and the
    // toolbar; clicking at x = 3 brings the chart back.
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(selector->width() - 5, 2));
    QCOMPARE(h.state.pageMode, PageMode::Model);
    QVERIFY(!h.dialog->Vnx660Page()->isHidden());
    QVERIFY(h.dialog->Vnx660Page()->IsRefreshing());
    QVERIFY(h.dialog->ChartPage()->isHidden());
    QVERIFY(h.dialog->Toolbar()->isHidden());
    hover(QPoint(3, 2));
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(3, 2));
    QCOMPARE(h.state.pageMode, PageMode::Chart);
    QVERIFY(!h.dialog->ChartPage()->isHidden());
    QVERIFY(h.dialog->Vnx660Page()->isHidden());
  }

  void theLinkOpensOnlyWhenReleasedInside() {
    MainWindowHarness h(Language::English);
    std::vector<std::string> opened;
    // The replaced opener records URLs instead of launching anything, so the test can count how
    // often the link fired.
    h.dialog->Host().SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
    const QRect link = h.dialog->LinkArea();
    // A width above 2 guarantees a centre point distinct from the edges.
    QVERIFY(link.width() > 2);
    auto send = [&](QEvent::Type type, QPoint at) {
      QMouseEvent event(type, at, h.dialog->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, {});
      QApplication::sendEvent(h.dialog.get(), &event);
    };
    send(QEvent::MouseMove, link.center());
    QCOMPARE(h.dialog->cursor().shape(), Qt::PointingHandCursor);
    // Releasing outside the area opens nothing, and neither does releasing on its top-left edge;
    // only the release at the centre calls the opener, exactly once.
    send(QEvent::MouseButtonRelease, link.bottomRight() + QPoint(5, 5));
    QVERIFY(opened.empty());
    send(QEvent::MouseButtonRelease, link.topLeft());  // the edge is not inside
    QVERIFY(opened.empty());
    send(QEvent::MouseButtonRelease, link.center());
    QCOMPARE(opened, std::vector<std::string>{"https://www.orvane.example/index.html"});
  }

  // Each help mark describes the panel it sits on, in the window's language, and names the
  // keys of that panel; F1 brings any of them up.
  void eachHelpMarkDescribesItsPanel() {
    // Each case pairs a help mark's id with a phrase its tooltip must contain, and each case
    // builds a fresh harness in its language.
    const struct {
      Language language;
      int mark;
      const char* says;
    } cases[] = {
        {Language::English, 1065, "serial port"},  {Language::English, 1071, "Data display area"},
        {Language::English, 1069, "compass dial"}, {Language::English, 1070, "3D view"},
        {Language::English, 1072, "Serial data"},  {Language::Chinese, 1071, "数据绘制"},
        {Language::Chinese, 1069, "罗盘"},          {Language::Chinese, 1070, "3D显示"},
        {Language::English, 1065, "Ctrl+O: open or close the port"},
        {Language::English, 1068, "Ctrl+R: start or stop recording"},
        {Language::English, 1069, "Ctrl+P: save a picture of the chart"},
        {Language::Chinese, 1065, "Ctrl+O：打开或关闭串口"},
        {Language::Chinese, 1068, "Ctrl+R：开始或停止记录"},
        {Language::Chinese, 1069, "Ctrl+P：保存曲线图截图"},
    };
    for (const auto& c : cases) {
      MainWindowHarness h(c.language);
      const QString tip = h.Control(c.mark)->toolTip();
      QVERIFY2(tip.contains(QString::fromUtf8(c.says)), qPrintable(QStringLiteral("%1: %2").arg(c.mark).arg(tip)));
      // In every harness, each mark listed in kHelpMarkTexts must mention F1.
      for (const HelpMark& mark : kHelpMarkTexts)
        QVERIFY2(h.Control(mark.id)->toolTip().contains(QStringLiteral("F1")), qPrintable(QString::number(mark.id)));
    }
  }

  // The real folder dialog opens where the recordings go; a folder not made yet (it is made
  // at the first recording) opens at the nearest folder above it.
  void browseOpensAtTheRecordingFolder() {
    MainWindowHarness h(Language::English);
    const std::filesystem::path runs = h.root.Path() / "runs";
    std::filesystem::create_directories(runs);
    const struct {
      std::filesystem::path folder, opensAt;
    } cases[] = {{runs, runs}, {runs / "not yet" / "made", runs}};
    for (const auto& c : cases) {
      h.state.dataFolder = c.folder.string();
      QString openedAt;
      // The folder dialog runs modally inside Click, so this 20 ms timer fires within the dialog's
      // own event loop. It finds the visible QFileDialog, records its directory and rejects it,
      // which lets Click return.
      QTimer poll;
      connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
            openedAt = dialog->directory().absolutePath();
            dialog->reject();
          }
      });
      poll.start(20);
      h.Click(kBrowse);
      poll.stop();
      QCOMPARE(openedAt, QString::fromStdString(c.opensAt.string()));
      QCOMPARE(h.state.dataFolder, c.folder.string());  // cancelled: the folder stays
    }
  }

  // The engine's box for a pulled adapter keeps its text and adds, in the window's language,
  // what brings the module back; the button offers Open again.
  void aPulledAdapterIsToldInPlainWordsWhatToDo() {
    const struct {
      Language language;
      const char* advice;
    } cases[] = {{Language::English, "plug it in again, then press Open."},
                 {Language::Chinese, "请重新插好，然后点击“打开”。"}};
    for (const auto& c : cases) {
      MainWindowHarness h(c.language);
      h.OpenSimPort();
      QTRY_VERIFY_WITH_TIMEOUT(h.state.pollingActive.load(), 5000);
      h.Unplug();
      // Unplugging must raise exactly one prompt and leave the port closed.
      QTRY_VERIFY_WITH_TIMEOUT(h.prompts.size() == 1, 5000);
      QVERIFY(!h.state.portOpen);
      QCOMPARE(h.captions[0], std::string("Application Error"));
      const QString text = QString::fromStdString(h.prompts[0]);
      // The engine's message is kept: its warning prefix, error line and port line must all be
      // present, with the advice at the very end.
      QVERIFY2(text.startsWith(QStringLiteral("WARNING:  ")) &&
                   text.contains(QStringLiteral(" Failed with the following error: \n")) &&
                   text.contains(QStringLiteral("\nPort: 3\n\n")),
               qPrintable(text));
      QVERIFY2(text.endsWith(QString::fromUtf8(c.advice)), qPrintable(text));
      // The button offers the localized Open string again.
      QCOMPARE(h.Host().Text(kOpenClose), h.strings->Load(IDS_OPEN));
    }
  }

  void closingEndsPollingAndTheConnection() {
    MainWindowHarness h(Language::English);
    h.OpenSimPort();
    QTRY_VERIFY_WITH_TIMEOUT(h.state.pollingActive.load(), 5000);
    h.dialog->show();
    // close must be accepted, and afterwards neither the state nor the serial port object may
    // report an open port.
    QVERIFY(h.dialog->close());
    QVERIFY(!h.state.portOpen);
    QVERIFY(!h.dialog->SerialPort().IsOpen());
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::MainWindowTest)
#include "MainWindowTest.moc"
