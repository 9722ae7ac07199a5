// Every text of the main window and of each page, in both languages, at the first size and
// maximised, measured with the real fonts under the shipped skin on a real X server: no text
// is cut off unless its control elides it by design, and no two sibling controls lie over
// each other. The chart's legend holds the widest values a reading can give.

#include <QApplication>
#include <QAbstractItemView>
#include <QScreen>
#include <QtTest>

#include "gui/MainWindowHarness.h"
#include "gui/TextFit.h"
#include "gui/app/Skin.h"
#include "gui/base/ElidingComboBox.h"
#include "gui/base/PathBox.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowTool.h"
#include "gui/view/ChartControl.h"

namespace orvane::test {

using namespace mainwnd;

namespace {

constexpr int kWaitMs = 10000;

struct View {
  const char* name;
  int model;       // the model chosen
  PageMode page;   // the page shown
};

constexpr View kViews[] = {{"chart", 0, PageMode::Chart},
                           {"standard", 5, PageMode::Model},
                           {"sampling", 8, PageMode::Model},
                           {"vnx660", 13, PageMode::Model}};

// The legend's row ends inside the chart.
QString LegendProblem(CChartControl* chart, const QString& where) {
  const qreal width = chart->LegendRowWidth();
  if (width == 0) return where + " legend without labels";  // the curves are there from the start
  const qreal end = chart->contentsRect().left() + chart->LegendPosition().x() + width;
  if (end <= chart->contentsRect().right() + 1) return {};
  return QStringLiteral("%1 legend ends at %2, the chart at %3").arg(where).arg(end).arg(chart->width());
}

QStringList Walk(COrvaneDlg& dialog, const QString& where) {
  QStringList problems = CheckChildren(&dialog, where);
  // The port list shortens only what is longer than a port's usual name.
  auto* com = qobject_cast<QComboBox*>(dialog.Host().Control(kComList));
  const QString port = QStringLiteral("COM33 (ttyUSB0)");
  if (com->fontMetrics().horizontalAdvance(port) > ComboTextRoom(com)) problems << where + " port list cuts " + port;
  // The path box shows the file name whole and the whole path as its tooltip.
  auto* path = qobject_cast<CPathBox*>(dialog.Host().Control(kRecordPathBox));
  const QString file = QFileInfo(path->WholeText()).fileName();
  if (!path->text().endsWith(file) || path->toolTip() != path->WholeText() || file.isEmpty())
    problems << where + " path box shows \"" + path->text() + "\"";
  for (QWidget* page : std::initializer_list<QWidget*>{dialog.ChartPage(), dialog.StandardPage(),
                                                       dialog.SamplingPage(), dialog.Vnx660Page(),
                                                       dialog.Toolbar()}) {
    if (page->isVisible()) problems << CheckChildren(page, where + " " + page->metaObject()->className());
  }
  if (dialog.ChartPage()->isVisible())
    if (const QString p = LegendProblem(dialog.ChartPage()->Chart(), where); !p.isEmpty()) problems << p;
  return problems;
}

void Maximise(QWidget* window) {
  window->showMaximized();
  const QSize screen = window->screen()->availableGeometry().size();
  // Without a window manager the request may not be honoured: take the screen's size.
  if (!QTest::qWaitFor([&] { return window->width() > screen.width() / 2 + 200; }, 3000))
    window->resize(screen);
  QTRY_VERIFY_WITH_TIMEOUT(window->width() > screen.width() / 2, kWaitMs);
  QTest::qWait(300);
}

}  // namespace

class WindowTextFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qApp->setStyleSheet(LoadSkinFile(QStringLiteral(ORVANE_SOURCE_DIR "/config/Com.smf")));
    QVERIFY(!qApp->styleSheet().isEmpty());
  }

  void everyTextFitsAndNoControlsOverlap() {
    QStringList problems;  // all of them, not only the first
    for (Language language : {Language::English, Language::Chinese}) {
      const QString lang = language == Language::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
      for (const View& v : kViews) {
        sim::SimConfig module;
        module.model = v.model;
        module.still = true;
        module.attitude = {-179.99, -89.99, 359.99};
        MainWindowHarness h(language, module);
        h.Choose(kModelList, v.model);
        h.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
        if (v.page == PageMode::Chart) problems << Walk(*h.dialog, lang + " closed");
        h.OpenSimPort();
        QTRY_VERIFY_WITH_TIMEOUT(h.state.pollingActive.load(), kWaitMs);
        if (v.page == PageMode::Model) {
          h.state.hoverHalf = PageMode::Model;
          h.dialog->OnPageSelector();
        } else {
          // The widest legend any reading gives.
          for (int i = 0; i < 100; ++i) h.state.chartHistory.PushSample(-179.99, -179.99, -179.99);
          h.dialog->ChartPage()->RefreshSeries();
        }
        QTest::qWait(600);  // a refresh of every page
        problems << Walk(*h.dialog, QStringLiteral("%1 %2 first size").arg(lang, v.name));
        Maximise(h.dialog.get());
        if (v.page == PageMode::Chart) h.dialog->ChartPage()->RefreshSeries();
        problems << Walk(*h.dialog, QStringLiteral("%1 %2 maximised").arg(lang, v.name));
      }
    }
    problems.removeDuplicates();
    for (const QString& p : problems) qWarning("%s", qPrintable(p));  // a failure message is cut short
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(problems.size())));
  }

  // A port whose device has a long name: the closed list shortens it and says so, its tooltip
  // and the open list show it whole.
  void aLongPortNameShowsWholeInTheTooltipAndTheOpenList() {
    MainWindowHarness h(Language::English);
    h.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.dialog.get()));
    auto* com = qobject_cast<CElidingComboBox*>(h.Control(kComList));
    // A device registered as COM40 after start: the list takes it in when it opens.
    const auto device = h.root.Path() / "usb-Maker_Device_0123456789-if00-port0";
    std::ofstream(device) << "";
    std::filesystem::create_symlink(device, h.root.Config() / "ports" / "COM40");
    com->showPopup();
    com->hidePopup();
    const QString name = QStringLiteral("COM40 (usb-Maker_Device_0123456789-if00-port0)");
    QVERIFY(com->findText(name) >= 0);
    com->setCurrentIndex(com->findText(name));
    QVERIFY(com->ShownText().endsWith(QChar(0x2026)));
    QVERIFY(com->fontMetrics().horizontalAdvance(com->ShownText()) <= ComboTextRoom(com));
    QCOMPARE(com->toolTip(), name);
    com->showPopup();
    QTRY_VERIFY(com->view()->isVisible());
    QVERIFY(com->view()->width() >= com->fontMetrics().horizontalAdvance(name));
    com->hidePopup();
    // A short name needs no tooltip.
    com->setCurrentIndex(0);
    QCOMPARE(com->ShownText(), com->currentText());
    QVERIFY(com->toolTip().isEmpty());
  }
};

}  // namespace orvane::test

QTEST_MAIN(orvane::test::WindowTextFitTest)
#include "WindowTextFitTest.moc"
