// The page toolbar: its six buttons in order with their images, clicks delivered as command
// ids, and tooltips chosen from the chart's visibility when they are shown.

#include <QHelpEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <string>
#include <vector>

#include "core/runtime/Clock.h"
#include "core/view/ViewState.h"
#include "gui/base/QtEventLoop.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowTool.h"
#include "gui/res/Art.h"

namespace orvane {

namespace {

// Members are declared in construction order: clock before the loop that takes it, and state and
// loop before the tool that takes state.chartVisibility and the loop.
struct Tool {
  CManualClock clock;
  CQtEventLoop loop{clock};
  ViewState state;
  CShowTool tool;
  // Each command id the handler received, in click order; tests compare the whole sequence.
  std::vector<int> commands;

  explicit Tool(Language language = Language::English) : tool(state.chartVisibility, language, loop) {
    // Records ids through this; tests that need other behaviour replace the handler, as the roll
    // switch and chart page tests do.
    tool.SetCommandHandler([this](int id) { commands.push_back(id); });
    // Shown so that the buttons report isVisible and have real geometry to click and hover over.
    tool.show();
  }

  QToolButton* Button(int position) const {
    // Maps a position in the bar's action list to the widget the toolbar made for that action;
    // qobject_cast gives null if that widget is not a QToolButton.
    return qobject_cast<QToolButton*>(tool.Bar()->widgetForAction(tool.Bar()->actions()[position]));
  }
  // Asks button `position` for its tooltip as the mouse resting on it does.
  QString Hover(int position) {
    QToolButton* button = Button(position);
    const QPoint at = button->rect().center();
    // A ToolTip help event carrying the button centre in local and global coordinates is what Qt
    // sends when the mouse rests, so sending it directly skips the hover delay.
    QHelpEvent event(QEvent::ToolTip, at, button->mapToGlobal(at));
    QCoreApplication::sendEvent(button, &event);
    // Returns the text the tool recorded for this event; QToolTip's own text is checked separately
    // in the tooltip test.
    return tool.LastTooltip();
  }
};

}  // namespace

class ShowToolTest : public QObject {
  Q_OBJECT

 private slots:
  void TheSwitchesLookPressedWhileTheirItemIsShown() {
    Tool t;
    t.tool.SetCommandHandler([&t](int id) {  // as the chart page does
      if (id == ID_TOGGLE_ROLL) t.state.chartVisibility.roll = !t.state.chartVisibility.roll;
    });
    // Position 0 sends the picture command; positions 1 to 5 start checked because everything in
    // the chart starts shown.
    QVERIFY(!t.Button(0)->isCheckable());  // the picture is no switch
    for (int position = 1; position < 6; ++position) QVERIFY(t.Button(position)->isChecked());
    // Position 3 is the roll switch, so the handler above flips roll on each click and the check
    // state follows it.
    t.Button(3)->click();
    QVERIFY(!t.Button(3)->isChecked());
    t.Button(3)->click();
    QVERIFY(t.Button(3)->isChecked());
    // A change made elsewhere shows once the toolbar is told.
    t.state.chartVisibility.yaw = false;
    // Refresh rereads chartVisibility; position 5 is the yaw switch.
    t.tool.Refresh();
    QVERIFY(!t.Button(5)->isChecked());
  }

  void SevenFlatButtonsInOrderDeliverTheirCommands() {
    Tool t;
    QVERIFY(t.tool.Bar());
    QCOMPARE(t.tool.Bar()->objectName(), QStringLiteral("ctl59392"));
    QCOMPARE(t.tool.Host().Control(CShowTool::kToolbarId), t.tool.Bar());
    QCOMPARE(t.tool.Bar()->actions().size(), 7);
    QCOMPARE(t.tool.Bar()->iconSize(), QSize(18, 17));
    for (int i = 0; i < 7; ++i) {
      QVERIFY(t.Button(i)->autoRaise());
      QVERIFY(t.Button(i)->isVisible());
      QTest::mouseClick(t.Button(i), Qt::LeftButton);
    }
    // Ids in button order, e.g. position 3 sends 32778 and position 5 sends 32780.
    QCOMPARE(t.commands, (std::vector<int>{32777, 32782, 32781, 32778, 32779, 32780, 32783}));
    // The toolbar sits at the top of the white dialog.
    QCOMPARE(t.tool.Bar()->geometry().top(), 0);
  }

  void ButtonImagesAreCutFromTheBitmapWithWhiteTransparent() {
    const QImage strip = LoadBitmap(IDB_TOOLBAR);
    const std::vector<QImage> images = ToolbarButtonImages(strip);
    QCOMPARE(images.size(), std::size_t(7));
    for (std::size_t i = 0; i < images.size(); ++i) {
      QCOMPARE(images[i].size(), QSize(18, 17));
      for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 18; ++x) {
          // Image i is column i of the strip, 18 px wide, so image 2 reads strip x from 36 to 53.
          const QRgb source = strip.pixel(int(i) * 18 + x, y);
          const QRgb cut = images[i].pixel(x, y);
          // Pure white, whatever its alpha, becomes fully transparent; every other pixel is copied
          // with its alpha forced to opaque.
          if ((source & 0xFFFFFF) == 0xFFFFFF) QCOMPARE(qAlpha(cut), 0);
          else QCOMPARE(cut, source | 0xFF000000u);
        }
    }
    QVERIFY(ToolbarButtonImages(QImage()).empty());
    // A 100 px strip is narrower than 7 × 18 = 126 px, so no images are cut at all rather than a
    // partial set.
    QVERIFY(ToolbarButtonImages(strip.copy(0, 0, 100, 17)).empty());
  }

  void TooltipsFollowTheChartState() {
    Tool t;
    // At start everything is shown: the tooltips offer to switch off.
    const QStringList atStart = {"Generate picture", "Disable abscissa axis", "Disable ordinates axis",
                                 "Hide roll data", "Hide pitch data", "Hide yaw data"};
    for (int i = 0; i < 6; ++i) QCOMPARE(t.Hover(i), atStart[i]);
    // The last hover was position 5, so QToolTip shows the yaw text.
    QCOMPARE(QToolTip::text(), atStart[5]);

    t.state.chartVisibility = {false, false, false, false, false};
    const QStringList allHidden = {"Generate picture", "Enable abscissa axis", "Enable ordinates axis",
                                   "Show roll data", "Show pitch data", "Show yaw data"};
    for (int i = 0; i < 6; ++i) QCOMPARE(t.Hover(i), allHidden[i]);
  }

  void ClickingRollThroughTheChartPageTurnsItsTooltip() {
    for (Language language : {Language::English, Language::Chinese}) {
      Tool t(language);
      // A real chart page handles the click through OnCommand, so the next hover reads visibility
      // that the page itself changed, in both languages.
      CChartShow page(t.state.chartHistory, t.state.chartVisibility, language, t.loop);
      t.tool.SetCommandHandler([&page](int id) { page.OnCommand(id); });
      const bool english = language == Language::English;
      QCOMPARE(t.Hover(3), QString::fromUtf8(english ? "Hide roll data" : "隐藏横滚角数据"));
      QTest::mouseClick(t.Button(3), Qt::LeftButton);
      QVERIFY(!t.state.chartVisibility.roll);
      QCOMPARE(t.Hover(3), QString::fromUtf8(english ? "Show roll data" : "显示横滚角数据"));
      QCOMPARE(t.Hover(0), QString::fromUtf8(english ? "Generate picture" : "截图"));
    }
  }

  void OtherToolsKeepThePreviousTextAndIdZeroIsNotHandled() {
    const CStringTable strings(Language::English);
    const ChartVisibility shown;
    std::string shared;
    // Yaw's id returns true and writes its text; other nonzero ids return true and leave shared as
    // it was; only 0 returns false.
    QVERIFY(ToolbarTooltip(32780, shown, strings, shared));
    QCOMPARE(shared, std::string("Hide yaw data"));
    for (int other : {1, 1035, 32776, 32784, 65535}) {
      QVERIFY(ToolbarTooltip(other, shown, strings, shared));
      QCOMPARE(shared, std::string("Hide yaw data"));
    }
    QVERIFY(!ToolbarTooltip(0, shown, strings, shared));
  }
};

}  // namespace orvane

QTEST_MAIN(orvane::ShowToolTest)
#include "ShowToolTest.moc"
