// The chart page on its real chart control: the drawn window of the history, the legend,
// hiding and showing curves and axes, the resize rule and saved pictures.

#include <QToolTip>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/pages/PageIds.h"
#include "core/runtime/Clock.h"
#include "core/view/ViewState.h"
#include "gui/base/QtEventLoop.h"
#include "gui/pages/ChartPicture.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowTool.h"
#include "gui/view/ChartControl.h"
#include "support/TempRoot.h"

namespace orvane {

namespace {

struct Prompt {
  std::string text;
  PromptIcon icon;
};

// One chart page on a fresh view state, its prompts recorded.
struct Page {
  CManualClock clock;
  CQtEventLoop loop{clock};
  ViewState state;
  std::unique_ptr<CChartShow> page;
  std::vector<Prompt> prompts;
  bool mainInitialised = true;

  explicit Page(Language language = Language::English, QWidget* parent = nullptr) {
    clock.SetLocal({2021, 4, 16, 2, 24, 13, 0});
    page = std::make_unique<CChartShow>(state.chartHistory, state.chartVisibility, language, loop,
                                        parent);
    page->Host().SetPromptHandler(
        [this](const std::string& text, const std::string&, PromptIcon icon) {
          prompts.push_back({text, icon});
        });
    page->SetMainWindowInitialised([this] { return mainInitialised; });
  }

  CChartControl* Chart() const { return page->Chart(); }
  QStringList Legend() const { return Chart()->LegendLabels(); }
  const ChartLine* Series(ChartSeries which) const { return Chart()->Line(page->SeriesId(which)); }
};

// Pushed reading i (1-based): distinct per quantity, so a mixed-up array shows.
double RollAt(int i) { return i * 0.5; }
double PitchAt(int i) { return -i * 0.25; }
double YawAt(int i) { return 1000 + i; }

QString Label(const char* prefix, double value) {
  return QString::fromUtf8(prefix) + QString::number(value, 'f', 2) + QString::fromUtf8("°");
}

constexpr QRgb kGridColour = qRgb(189, 189, 189);
// Grid lines cross the plot; an edge of smoothed text has a few pixels of any grey.
constexpr int kGridPixels = 200;

int ColourCount(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return count;
}

// Runs the test in root/bin, so "../picture" is the root's picture folder.
struct InRootBin {
  test::TempRoot root;
  std::filesystem::path previous = std::filesystem::current_path();
  InRootBin() { std::filesystem::current_path(root.Bin()); }
  ~InRootBin() { std::filesystem::current_path(previous); }
  std::filesystem::path Picture(const std::string& name) const { return root.Path() / "picture" / name; }
};

}  // namespace

class ChartShowTest : public QObject {
  Q_OBJECT

 private slots:
  // A heading wrapping from 359.9° to 0.1° breaks its curve: no column of the plot between
  // the two samples holds more than a pixel or two of the yaw's black.
  void AYawWrapBreaksTheCurveInsteadOfCrossingThePlot() {
    Page p;
    p.page->resize(600, 300);
    p.page->OnSize(CChartShow::SizeKind::Restored);
    p.page->OnCommand(ID_TOGGLE_ROLL);
    p.page->OnCommand(ID_TOGGLE_PITCH);
    for (int i = 0; i < 100; ++i) p.state.chartHistory.PushSample(0, 0, i < 50 ? 355 + i * 0.1 : (i - 50) * 0.1);
    p.page->RefreshSeries();
    const QImage image = p.Chart()->grab().toImage();
    // Sample 49 (359.9°) and sample 50 (0.0°): the columns strictly between them.
    double x49 = -1, x50 = -1;
    for (int x = 0; x < image.width(); ++x) {
      const std::optional<double> a = p.Chart()->AbscissaAt(QPointF(x, image.height() / 2.0));
      if (!a) continue;
      if (x49 < 0 && *a >= 49.2) x49 = x;
      if (x50 < 0 && *a >= 49.8) x50 = x;
    }
    QVERIFY(x49 > 0 && x50 > x49);
    int worst = 0;
    for (int x = static_cast<int>(x49); x <= static_cast<int>(x50); ++x) {
      int black = 0;
      for (int y = 0; y < image.height(); ++y) black += (image.pixel(x, y) & 0xFFFFFF) == 0;
      worst = std::max(worst, black);
    }
    // The plot's frame crosses each column twice (top and bottom edge, 1 px each).
    QVERIFY2(worst <= 6, qPrintable(QStringLiteral("%1 black pixels in a column").arg(worst)));
  }

  // The mouse over the plot shows the nearest sample's R, P, Y and how old it is.
  void HoveringThePlotReadsOutTheNearestPoint() {
    for (Language language : {Language::English, Language::Chinese}) {
      Page p(language);
      p.page->resize(600, 300);
      p.page->OnSize(CChartShow::SizeKind::Restored);
      p.clock.Advance(Ms(10000));
      for (int i = 0; i < 100; ++i) p.state.chartHistory.PushSample(i, -i, 2 * i, 10.0);
      p.clock.Advance(Ms(2500));
      p.page->RefreshSeries();
      p.page->show();
      const QImage before = p.Chart()->grab().toImage();
      // The middle of the plot is sample 50 or thereabouts.
      const QPoint middle(p.Chart()->width() / 2, p.Chart()->height() / 2);
      QTest::mouseMove(p.Chart(), QPoint(1, 1));
      QTest::mouseMove(p.Chart(), middle);
      const std::optional<double> at = p.Chart()->AbscissaAt(middle);
      QVERIFY(at);
      const int k = static_cast<int>(std::lround(*at));
      const QString expected = QStringLiteral("R:%1.00°  P:-%1.00°  Y:%2.00°").arg(k).arg(2 * k) +
                               (language == Language::English ? QStringLiteral("  2.5 s ago")
                                                              : QStringLiteral("  2.5 秒前"));
      QTRY_COMPARE(p.Chart()->ReadoutText(), expected);
      const QImage over = p.Chart()->grab().toImage();
      QCOMPARE(ColourCount(before, qRgb(0xff, 0xff, 0xe8)), 0);
      QVERIFY(ColourCount(over, qRgb(0xff, 0xff, 0xe8)) > 200);  // the read-out's box
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(p.Chart(), &leave);
      QCOMPARE(p.Chart()->ReadoutText(), QString());
      QCOMPARE(ColourCount(p.Chart()->grab().toImage(), qRgb(0xff, 0xff, 0xe8)), 0);
    }
  }

  void BeforeAnyReadingAllCurvesAreFlatAtZero() {
    Page p;  // no refresh yet: the page shows axes, grid and curves from the start
    QVERIFY(p.page->Chart()->IsAxisShown(ChartAxis::Left) && p.page->Chart()->IsAxisShown(ChartAxis::Bottom));
    QCOMPARE(p.Legend(), QStringList({"R:0.00°", "P:0.00°", "Y:0.00°"}));
    p.page->RefreshSeries();
    QCOMPARE(p.Legend(), QStringList({"R:0.00°", "P:0.00°", "Y:0.00°"}));
    for (ChartSeries s : {ChartSeries::Roll, ChartSeries::Pitch, ChartSeries::Yaw}) {
      const QList<QPointF> points = p.Series(s)->points;
      QCOMPARE(points.size(), 100);
      for (int k = 0; k < 100; ++k) QCOMPARE(points[k], QPointF(k, 0));
    }
    // Curve colours and width as the user sees them.
    QCOMPARE(p.Series(ChartSeries::Roll)->colour, QColor(255, 0, 0));
    QCOMPARE(p.Series(ChartSeries::Pitch)->colour, QColor(0, 139, 0));
    QCOMPARE(p.Series(ChartSeries::Yaw)->colour, QColor(0, 0, 0));
    QCOMPARE(p.Series(ChartSeries::Yaw)->width, 2);
    // A flat line still gets a visible vertical range; the abscissa spans the samples.
    const AxisRange left = p.Chart()->Range(ChartAxis::Left);
    const AxisRange bottom = p.Chart()->Range(ChartAxis::Bottom);
    QVERIFY(left.min < 0 && left.max > 0);
    QCOMPARE(bottom.min, 0.0);
    QCOMPARE(bottom.max, 99.0);
  }

  void DrawnWindowIsTheNewestHundredInPushOrder() {
    for (int pushes : {1, 99, 100, 299, 300, 301, 599, 600, 601, 1000}) {
      Page p;
      for (int i = 1; i <= pushes; ++i)
        p.state.chartHistory.PushSample(RollAt(i), PitchAt(i), YawAt(i));
      p.page->RefreshSeries();
      const struct {
        ChartSeries series;
        double (*at)(int);
        const char* prefix;
      } cases[] = {{ChartSeries::Roll, RollAt, "R:"},
                   {ChartSeries::Pitch, PitchAt, "P:"},
                   {ChartSeries::Yaw, YawAt, "Y:"}};
      QStringList expectedLegend;
      for (const auto& c : cases) {
        // The breaks a yaw wrap puts into its curve aside.
        QList<QPointF> points = p.Series(c.series)->points;
        points.removeIf([](const QPointF& q) { return std::isnan(q.y()); });
        QCOMPARE(points.size(), 100);
        for (int k = 0; k < 100; ++k) {
          const int pushed = pushes - 99 + k;  // reading shown at abscissa k
          const double expected = pushed >= 1 ? c.at(pushed) : 0.0;
          if (points[k] != QPointF(k, expected))
            QFAIL(qPrintable(QStringLiteral("%1 pushes, %2 at %3: (%4, %5), expected %6")
                                 .arg(pushes).arg(c.prefix).arg(k)
                                 .arg(points[k].x()).arg(points[k].y()).arg(expected)));
        }
        expectedLegend << Label(c.prefix, c.at(pushes));
      }
      QCOMPARE(p.Legend(), expectedLegend);
      // The vertical axis follows what is drawn.
      const AxisRange left = p.Chart()->Range(ChartAxis::Left);
      QVERIFY2(left.min <= PitchAt(pushes) && left.max >= YawAt(pushes), qPrintable(QString::number(pushes)));
    }
  }

  void ExtremeAndInvalidReadingsKeepTheAxesSane() {
    // A text sentence may carry any number, "nan" and "1e308" included.
    Page p;
    p.page->show();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    p.state.chartHistory.PushSample(1e308, -1e308, nan);
    p.state.chartHistory.PushSample(nan, 5, std::numeric_limits<double>::infinity());
    p.page->RefreshSeries();
    const AxisRange left = p.Chart()->Range(ChartAxis::Left);
    QVERIFY(std::isfinite(left.min) && std::isfinite(left.max) && left.min < left.max);
    QVERIFY((left.max - left.min) / left.tick <= 20);
    QCOMPARE(p.Legend()[1], QStringLiteral("P:5.00°"));
    QVERIFY(!p.page->Chart()->grab().isNull());  // paints without hanging
  }

  void LegendIsLocaleIndependent() {
    // QApplication takes the user's locale; in German printf would write a decimal comma.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) QSKIP("de_DE.UTF-8 not installed");
    Page p;
    p.state.chartHistory.PushSample(12.5, -3.25, 359.999);
    p.page->RefreshSeries();
    std::setlocale(LC_NUMERIC, saved.c_str());
    QCOMPARE(p.Legend(), QStringList({"R:12.50°", "P:-3.25°", "Y:360.00°"}));
  }

  void HidingEveryCurveLeavesAxesGridTitleAndAnEmptyLegend() {
    Page p;
    p.page->RefreshSeries();
    for (int id : {ID_TOGGLE_ROLL, ID_TOGGLE_PITCH, ID_TOGGLE_YAW}) QVERIFY(p.page->OnCommand(id));
    QVERIFY(p.Chart()->LineCount() == 0);
    QVERIFY(p.Legend().isEmpty());
    QVERIFY(!p.state.chartVisibility.roll && !p.state.chartVisibility.pitch &&
            !p.state.chartVisibility.yaw);
    QCOMPARE(p.Chart()->Title(), QStringLiteral(" "));
    for (ChartAxis a : {ChartAxis::Bottom, ChartAxis::Left}) {
      QVERIFY(p.page->Chart()->IsAxisShown(a));
    }
    QVERIFY(ColourCount(p.Chart()->grab().toImage(), kGridColour) > kGridPixels);
    // A tick keeps them hidden.
    p.page->RefreshSeries();
    QVERIFY(p.Chart()->LineCount() == 0);

    // Showing one again rebuilds it from the history at once, without a tick.
    p.state.chartHistory.PushSample(1, 2, 3);
    p.page->OnCommand(ID_TOGGLE_PITCH);
    QCOMPARE(p.Chart()->LineCount(), std::size_t(1));
    QCOMPARE(p.Legend(), QStringList({"P:2.00°"}));
    QCOMPARE(p.Series(ChartSeries::Pitch)->points.back(), QPointF(99, 2));
  }

  void ReshownCurveKeepsTheLegendOrder() {
    Page p;
    p.page->RefreshSeries();
    const ChartLine* roll = p.Series(ChartSeries::Roll);
    p.page->OnCommand(ID_TOGGLE_ROLL);
    QCOMPARE(p.Legend(), QStringList({"P:0.00°", "Y:0.00°"}));
    p.page->OnCommand(ID_TOGGLE_ROLL);
    QCOMPARE(p.Legend(), QStringList({"R:0.00°", "P:0.00°", "Y:0.00°"}));
    QVERIFY(p.Series(ChartSeries::Roll) != nullptr);
    // Ordinary ticks keep the curve objects and replace their points.
    roll = p.Series(ChartSeries::Roll);
    p.state.chartHistory.PushSample(5, 6, 7);
    p.page->RefreshSeries();
    QCOMPARE(p.Series(ChartSeries::Roll), roll);
    QCOMPARE(p.Legend(), QStringList({"R:5.00°", "P:6.00°", "Y:7.00°"}));
  }

  void HidingBeforeTheFirstReadingRemovesTheCurveAtOnce() {
    Page p;
    p.page->OnCommand(ID_TOGGLE_YAW);
    QVERIFY(!p.state.chartVisibility.yaw);
    QCOMPARE(p.Legend(), QStringList({"R:0.00°", "P:0.00°"}));
    p.page->RefreshSeries();
    QCOMPARE(p.Legend(), QStringList({"R:0.00°", "P:0.00°"}));
  }

  void RefreshRedrawsOnce() {
    Page p;
    const int before = p.page->Chart()->RedrawCount();
    p.page->RefreshSeries();
    QCOMPARE(p.page->Chart()->RedrawCount(), before + 1);
    p.page->OnCommand(ID_TOGGLE_ROLL);
    QCOMPARE(p.page->Chart()->RedrawCount(), before + 2);
    p.page->OnCommand(ID_TOGGLE_ROLL);  // shown again: a rebuild inside, still one redraw
    QCOMPARE(p.page->Chart()->RedrawCount(), before + 3);
  }

  void AxisTogglesLeaveCurvesAndTheOtherAxisAndTurnTheirTooltips() {
    Page p;
    p.page->RefreshSeries();
    const CStringTable en(Language::English), ch(Language::Chinese);
    std::string shared;
    auto tip = [&](int id, const CStringTable& table) {
      ToolbarTooltip(id, p.state.chartVisibility, table, shared);
      return shared;
    };
    QCOMPARE(tip(ID_TOGGLE_ORDINATE_AXIS, en), std::string("Disable ordinates axis"));
    QCOMPARE(tip(ID_TOGGLE_ABSCISSA_AXIS, en), std::string("Disable abscissa axis"));

    p.page->OnCommand(ID_TOGGLE_ORDINATE_AXIS);
    QVERIFY(!p.page->Chart()->IsAxisShown(ChartAxis::Left));
    QVERIFY(p.page->Chart()->IsAxisShown(ChartAxis::Bottom));
    QCOMPARE(p.Chart()->LineCount(), std::size_t(3));
    QCOMPARE(tip(ID_TOGGLE_ORDINATE_AXIS, en), std::string("Enable ordinates axis"));
    QCOMPARE(tip(ID_TOGGLE_ORDINATE_AXIS, ch), std::string("启用纵坐标轴"));
    QCOMPARE(tip(ID_TOGGLE_ABSCISSA_AXIS, en), std::string("Disable abscissa axis"));

    p.page->OnCommand(ID_TOGGLE_ABSCISSA_AXIS);
    QVERIFY(!p.page->Chart()->IsAxisShown(ChartAxis::Bottom));
    QCOMPARE(p.Chart()->LineCount(), std::size_t(3));
    QVERIFY(ColourCount(p.Chart()->grab().toImage(), kGridColour) < kGridPixels);  // each axis takes its grid
    QCOMPARE(tip(ID_TOGGLE_ABSCISSA_AXIS, en), std::string("Enable abscissa axis"));
    // A tick leaves hidden axes hidden.
    p.page->RefreshSeries();
    QVERIFY(!p.page->Chart()->IsAxisShown(ChartAxis::Bottom));

    p.page->OnCommand(ID_TOGGLE_ORDINATE_AXIS);
    QVERIFY(p.page->Chart()->IsAxisShown(ChartAxis::Left));
    QCOMPARE(tip(ID_TOGGLE_ORDINATE_AXIS, ch), std::string("关闭纵坐标轴"));
    QVERIFY(!p.page->OnCommand(32776));
    QVERIFY(!p.page->OnCommand(32784));
  }

  void ResizeAppliesOnlyOnceTheMainWindowIsInitialisedAndNotMinimised() {
    QWidget top;
    top.resize(900, 500);
    Page p(Language::English, &top);
    p.mainInitialised = false;
    top.show();
    const QRect initial = p.page->Chart()->geometry();
    const QPointF initialLegend = p.page->Chart()->LegendPosition();
    QCOMPARE(initialLegend, QPointF(422, 5));

    // Before the main window's initialisation is complete: nothing moves.
    p.page->setGeometry(10, 10, 700, 300);
    QCOMPARE(p.page->Chart()->geometry(), initial);
    QCOMPARE(p.page->Chart()->LegendPosition(), initialLegend);

    // Minimised: nothing moves either.
    p.mainInitialised = true;
    p.page->OnSize(CChartShow::SizeKind::Minimised);
    QCOMPARE(p.page->Chart()->geometry(), initial);
    top.showMinimized();
    QTRY_VERIFY(top.isMinimized());
    p.page->resize(650, 280);
    QCOMPARE(p.page->Chart()->geometry(), initial);
    QCOMPARE(p.page->Chart()->LegendPosition(), initialLegend);

    // Restored: the chart covers the page, the legend keeps its distance from the right edge:
    // 300 px, or what the widest readings' row needs.
    top.showNormal();
    QTRY_VERIFY(!top.isMinimized());
    p.page->resize(720, 310);
    QCOMPARE(p.page->Chart()->geometry(), QRect(0, 0, 720, 310));
    const QPointF legend = p.page->Chart()->LegendPosition();
    QCOMPARE(legend.y(), 5.0);
    QVERIFY2(legend.x() <= 420, qPrintable(QString::number(legend.x())));
    p.page->OnSize(CChartShow::SizeKind::Maximised);
    QCOMPARE(p.page->Chart()->geometry(), QRect(0, 0, 720, 310));
    p.page->resize(650, 280);
    QCOMPARE(p.page->Chart()->LegendPosition(), legend - QPointF(70, 0));
  }

  void PageTimerRefreshesTheChart() {
    Page p;
    p.state.chartHistory.PushSample(7, 8, 9);
    p.page->StartRefresh();
    QTRY_COMPARE_WITH_TIMEOUT(p.Legend(), QStringList({"R:7.00°", "P:8.00°", "Y:9.00°"}), 10000);
    // Without a new reading a tick leaves the chart alone (a mark shows whether it redid it).
    p.page->Chart()->SetSeriesName(p.page->SeriesId(ChartSeries::Roll), QStringLiteral("mark"));
    QTest::qWait(3 * pageids::kRefreshPeriodMs);
    QCOMPARE(p.Legend().value(0), QStringLiteral("mark"));
    p.state.chartHistory.PushSample(-1, 2, 3);
    QTRY_COMPARE_WITH_TIMEOUT(p.Legend(), QStringList({"R:-1.00°", "P:2.00°", "Y:3.00°"}), 10000);
    p.page->StopRefresh();
    QVERIFY(!p.page->IsRefreshing());
  }

  void SavePictureWritesAnEightHundredByThreeSixtyPng() {
    InRootBin dir;
    Page p;
    for (int i = 1; i <= 150; ++i)
      p.state.chartHistory.PushSample(30 * std::sin(i / 8.0), 20 * std::cos(i / 5.0), i);
    p.page->resize(640, 260);
    p.page->show();
    p.page->RefreshSeries();
    QCoreApplication::processEvents();  // the layout the screen shows
    const QRect screen = p.Chart()->geometry();
    const QImage shown = p.page->Chart()->grab().toImage();

    p.page->OnCommand(ID_SAVE_PICTURE);
    const auto first = dir.Picture("ZOV714_Wave_shape_20210416022413.png");
    QVERIFY(std::filesystem::exists(first));
    QImage image(QString::fromStdString(first.string()));
    QCOMPARE(image.size(), QSize(800, 360));
    QVERIFY(ColourCount(image, qRgb(255, 0, 0)) > 0);
    QVERIFY(ColourCount(image, qRgb(0, 139, 0)) > 0);
    QCOMPARE(image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);  // background to the edge
    // No box to answer: the path shows for a moment over the chart.
    QVERIFY(p.prompts.empty());
    QVERIFY2(p.page->LastSaveMessage().contains(QString::fromStdString(std::filesystem::weakly_canonical(first).string())),
             qPrintable(p.page->LastSaveMessage()));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), p.page->LastSaveMessage());
    // The screen is left as it was.
    QCOMPARE(p.Chart()->geometry(), screen);
    QCOMPARE(p.page->Chart()->grab().toImage(), shown);

    // Same second: a new name, the first picture kept.
    const auto firstSize = std::filesystem::file_size(first);
    p.page->SavePicture();
    p.page->SavePicture();
    QCOMPARE(std::filesystem::file_size(first), firstSize);
    QVERIFY(std::filesystem::exists(dir.Picture("ZOV714_Wave_shape_20210416022413_2.png")));
    QVERIFY(std::filesystem::exists(dir.Picture("ZOV714_Wave_shape_20210416022413_3.png")));
    QVERIFY(p.page->LastSaveMessage().endsWith(QStringLiteral("_3.png")));

    // The next second gets its own plain name.
    p.clock.Advance(Ms(1000));
    p.page->SavePicture();
    QVERIFY(std::filesystem::exists(dir.Picture("ZOV714_Wave_shape_20210416022414.png")));
  }

  void MissingPictureFolderIsReported() {
    for (Language language : {Language::English, Language::Chinese}) {
      InRootBin dir;
      std::filesystem::remove_all(dir.root.Path() / "picture");
      Page p(language);
      p.page->SavePicture();
      QCOMPARE(p.prompts.size(), std::size_t(1));
      QCOMPARE(p.prompts[0].icon, PromptIcon::Warning);
      const std::string& text = p.prompts[0].text;
      QVERIFY2(text.find((std::filesystem::weakly_canonical(dir.root.Path()) / "picture").string()) !=
                   std::string::npos, text.c_str());
      QVERIFY2(text.find(language == Language::English ? "does not exist" : "不存在") !=
                   std::string::npos, text.c_str());
      QVERIFY(!std::filesystem::exists(dir.root.Path() / "picture"));  // not created
    }
  }

  void AGivenPictureFolderIsMadeWhenAskedOrReportedWithItsReason() {
    test::TempRoot root;  // the working directory plays no part
    const auto folder = root.Path() / "home" / "Pictures" / "Orvane";
    Page p;
    p.page->SetPictureFolder(folder.string(), true);
    p.page->SavePicture();
    QVERIFY(std::filesystem::exists(folder / "ZOV714_Wave_shape_20210416022413.png"));
    QVERIFY(p.prompts.empty());  // a saved picture needs no answer

    // A file where the folder should be: nothing written, the folder and the reason told.
    std::ofstream(root.Path() / "blocked") << "x";
    const auto blocked = root.Path() / "blocked" / "Orvane";
    p.page->SetPictureFolder(blocked.string(), true);
    p.page->SavePicture();
    QCOMPARE(p.prompts.size(), std::size_t(1));
    QCOMPARE(p.prompts.back().icon, PromptIcon::Warning);
    const std::string& text = p.prompts.back().text;
    QVERIFY2(text.find(blocked.string()) != std::string::npos, text.c_str());
    QVERIFY2(text.find(std::make_error_code(std::errc::not_a_directory).message()) !=
                 std::string::npos, text.c_str());
  }

  void FailedWriteIsReportedAndLeavesNoFile() {
    // A folder that exists but takes no new files, even for root.
    const PictureSaveResult r = WritePictureFile("/proc/orvane_picture.png", QByteArray("x"));
    QCOMPARE(r.outcome, PictureSaveResult::Outcome::WriteFailed);
    QVERIFY(!r.error.isEmpty());
    const std::string text = PictureSaveText(Language::English, r);
    QVERIFY2(text.find("/proc/orvane_picture.png") != std::string::npos, text.c_str());
    QVERIFY(!QFileInfo::exists("/proc/orvane_picture.png"));
    QCOMPARE(WritePictureFile("/tmp/x.png", QByteArray()).outcome,
             PictureSaveResult::Outcome::WriteFailed);
  }

  void PictureNameIsTheLocalTime() {
    QCOMPARE(PictureFileName({2021, 4, 16, 2, 24, 13, 999}),
             std::string("../picture/ZOV714_Wave_shape_20210416022413.png"));
    QCOMPARE(PictureFileName({1999, 12, 31, 23, 59, 59, 0}),
             std::string("../picture/ZOV714_Wave_shape_19991231235959.png"));
  }
};

}  // namespace orvane

QTEST_MAIN(orvane::ChartShowTest)
#include "ChartShowTest.moc"
