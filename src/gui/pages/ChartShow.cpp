/*
 * Hosts the chart control on a page window and keeps the roll, pitch and yaw curves in step with a
 * shared ChartHistory and the shared ChartVisibility flags. The page timer calls RefreshIfChanged,
 * which redraws only when the history's push count has moved and the view is not paused; pausing
 * copies the history into frozen_ so the picture holds still. RefreshSeries replaces each shown
 * curve's points, writes its latest value into its legend label and moves the legend when the
 * widest possible labels grow. Toolbar commands arrive through OnCommand, and SavePicture renders
 * a fixed-size image and writes it through the picture helpers.
 */
#include "gui/pages/ChartShow.h"

#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/protocol/NumberText.h"
#include "core/runtime/UiThreadCheck.h"
#include "core/view/ChartWrap.h"
#include "gui/pages/ChartPicture.h"
#include "gui/res/ChartPageIds.h"
#include "gui/res/DialogBuilder.h"
#include "gui/res/DialogTemplates.h"
#include "gui/view/ChartControl.h"

namespace orvane {

namespace {

// The legend prefix and line colour of one curve.
struct SeriesStyle {
  const char* prefix;
  QColor colour;
};

constexpr std::array<ChartSeries, 3> kAllSeries = {ChartSeries::Roll, ChartSeries::Pitch,
                                                   ChartSeries::Yaw};

// Yaw, and any value not matched above, takes the black "Y:" style.
SeriesStyle Style(ChartSeries which) {
  switch (which) {
    case ChartSeries::Roll: return {"R:", QColor(255, 0, 0)};
    case ChartSeries::Pitch: return {"P:", QColor(0, 139, 0)};
    case ChartSeries::Yaw: break;
  }
  return {"Y:", QColor(0, 0, 0)};
}

const QColor kGrid(189, 189, 189);
const QPointF kFirstLegendPos(422, 5);
constexpr int kTitleFontTenths = 145;
constexpr const char* kTitleFace = "Times New Roman";
constexpr int kLineWidthPx = 2;
constexpr int kPictureMargin = 3;

constexpr qreal kLegendRightMargin = 8;
constexpr int kSavedMessageMs = 5000;
// The widest value a reading gives, in the legend's format.
constexpr const char* kWidestValue = "-180.00\u00B0";

}  // namespace

CChartShow::CChartShow(const ChartHistory& history, ChartVisibility& visibility, Language language,
                       CEventLoop& loop, QWidget* parent)
    : CPageWindow(parent, loop),
      history_(history),
      visibility_(visibility),
      language_(language),
      loop_(loop) {
  const QSize size = CDialogBuilder::Build(
      this, ChartPageTemplate(), Host(), [this](const ControlTemplate& c, QWidget* p) -> QWidget* {
        // The builder asks for each control: only the chart control is made here, and every other
        // id gets nullptr. chart_ is set inside this callback, so it must run before the
        // connections below.
        if (c.id != chartpage::kChartControl) return nullptr;
        return chart_ = new CChartControl(p);
      });
  resize(size);
  // Every timer of the host, whatever its id, leads to RefreshIfChanged.
  Host().SetTimerHandler([this](int) { RefreshIfChanged(); });
  connect(chart_, &CChartControl::Hovered, this, &CChartShow::OnHover);
  connect(chart_, &CChartControl::HoverLeft, this, [this] {
    // Dropping hovered_ stops each later refresh from showing the readout again.
    hovered_.reset();
    chart_->ClearReadout();
  });
  SetUpChart();
}

CChartShow::~CChartShow() = default;

void CChartShow::SetUpChart() {
  CChartControl& c = *chart_;
  c.CreateAxis(ChartAxis::Bottom);
  c.SetAxisAutomatic(ChartAxis::Bottom, true);
  c.CreateAxis(ChartAxis::Left);
  c.SetAxisAutomatic(ChartAxis::Left, true);
  c.SetPlotBorderColour(Qt::black);
  c.SetBackgroundColour(Qt::white);
  for (ChartAxis axis : {ChartAxis::Bottom, ChartAxis::Left})
    c.SetAxisColours(axis, Qt::black, Qt::black, kGrid);
  c.AddTitleLine(QStringLiteral(" "));
  c.SetTitleColour(Qt::black);
  c.SetTitleFont(ChartFont(kTitleFace, kTitleFontTenths));
  c.SetRaisedEdge();
  c.ShowLegend(true);
  c.SetLegendFont(ChartFont(kTitleFace, kTitleFontTenths));
  c.PlaceLegend(kFirstLegendPos);
  c.SetLegendTransparent(true);
  c.SetLegendShadow(false);
  // This does nothing until the main window reports itself initialised.
  OnSize(SizeKind::Restored);
  // Axes, grid, the flat curves of the empty history and their legend from the start, not an
  // empty box until the first reading.
  RefreshSeries();
}

// ---- Curves ----

bool CChartShow::IsShown(ChartSeries which) const {
  const ChartVisibility& v = visibility_;
  switch (which) {
    case ChartSeries::Roll: return v.roll;
    case ChartSeries::Pitch: return v.pitch;
    case ChartSeries::Yaw: break;
  }
  return v.yaw;
}

void CChartShow::SetShown(ChartSeries which, bool shown) {
  ChartVisibility& v = visibility_;
  (which == ChartSeries::Roll ? v.roll : which == ChartSeries::Pitch ? v.pitch : v.yaw) = shown;
}

void CChartShow::RefreshIfChanged() {
  // The push count is compared with the count at the last redraw: when both are 40, nothing is
  // redrawn.
  if (!visibility_.paused && history_.PushCount() != refreshedPushes_) RefreshSeries();
}

void CChartShow::RefreshSeries() {
  ExpectUiThread(Host());
  const ChartHistory& h = Shown();
  refreshedPushes_ = h.PushCount();
  chart_->SuspendRedraw();
  // The curves are kept and only their points replaced; when one has to be made anew, all
  // are, so the legend keeps the order roll, pitch, yaw.
  bool rebuild = false;
  for (ChartSeries s : kAllSeries) {
    // Any shown curve without a series forces every curve to be rebuilt.
    if (IsShown(s) && SeriesId(s) == 0) rebuild = true;
  }
  for (ChartSeries s : kAllSeries) {
    int& id = ids_[static_cast<std::size_t>(s)];
    // Curves that are hidden, or are about to be rebuilt, are removed from the chart here.
    if (id != 0 && (rebuild || !IsShown(s))) {
      chart_->RemoveSeries(id);
      id = 0;
    }
  }
  for (ChartSeries s : kAllSeries) {
    if (!IsShown(s)) continue;
    int& id = ids_[static_cast<std::size_t>(s)];
    const SeriesStyle style = Style(s);
    if (id == 0) {
      id = chart_->CreateLineSeries();
      chart_->SetSeriesColour(id, style.colour);
      chart_->SetSeriesWidth(id, kLineWidthPx);
    }
    const double* samples = s == ChartSeries::Roll    ? h.DrawnRollData()
                            : s == ChartSeries::Pitch ? h.DrawnPitchData()
                                                      : h.DrawnYawData();
    if (s == ChartSeries::Yaw) {
      // Yaw goes through BreakAtWraps into wrapX_ and wrapY_, whose size can differ from kDrawn,
      // so their own size is passed.
      BreakAtWraps(h.Abscissa(), samples, ChartHistory::kDrawn, wrapX_, wrapY_);
      chart_->ReplacePoints(id, wrapX_.data(), wrapY_.data(), wrapX_.size());
    } else {
      chart_->ReplacePoints(id, h.Abscissa(), samples, ChartHistory::kDrawn);
    }
    // The label shows the newest drawn sample, index kDrawn - 1, to two decimals, as "R:12.35°".
    const std::string label =
        style.prefix + FormatFixed(samples[ChartHistory::kDrawn - 1], 2) + "\u00B0";
    chart_->SetSeriesName(id, QString::fromStdString(label));
  }
  // The legend is placed again only when the widest possible row has grown, for example when a
  // hidden curve is shown.
  if (MeasureWidestLegend()) OnSize(SizeKind::Restored);
  // The readout is rebuilt because the sample under the mouse has changed.
  if (hovered_) OnHover(*hovered_);  // the sample under the mouse has moved on
  chart_->ResumeRedraw();
}

bool CChartShow::MeasureWidestLegend() {
  // The row with each shown curve's label at the widest value a reading gives.
  QStringList widestLabels;
  for (ChartSeries s : kAllSeries) {
    if (SeriesId(s) != 0) widestLabels << QString::fromUtf8(Style(s).prefix) + QString::fromUtf8(kWidestValue);
  }
  const qreal widest = chart_->LegendRowWidth(widestLabels);
  // widestLegend_ never shrinks, so hiding a curve does not make the legend move back.
  if (widest <= widestLegend_) return false;
  widestLegend_ = widest;
  return true;
}

QPointF CChartShow::LegendPos(int width) const {
  // The legend's left edge is at least kLegendFromRight from the right edge, or farther when the
  // widest row plus its margin needs more; its top is always 5.
  const qreal fromRight = std::max<qreal>(kLegendFromRight, widestLegend_ + kLegendRightMargin);
  return {width - fromRight, 5.0};
}

void CChartShow::ToggleSeries(ChartSeries which) {
  chart_->SuspendRedraw();
  // Hiding removes just that curve; showing goes through RefreshSeries, which rebuilds all of them
  // so the legend order holds.
  if (IsShown(which)) {
    SetShown(which, false);
    int& id = ids_[static_cast<std::size_t>(which)];
    if (id != 0) chart_->RemoveSeries(id);
    id = 0;
  } else {
    SetShown(which, true);
    RefreshSeries();
  }
  chart_->ResumeRedraw();
}

void CChartShow::ToggleOrdinateAxis() {
  bool& shown = visibility_.ordinateAxis;
  shown = !shown;
  chart_->ShowAxis(ChartAxis::Left, shown);
}

void CChartShow::ToggleAbscissaAxis() {
  bool& shown = visibility_.abscissaAxis;
  shown = !shown;
  chart_->ShowAxis(ChartAxis::Bottom, shown);
}

void CChartShow::TogglePause() {
  bool& paused = visibility_.paused;
  paused = !paused;
  // The copy is taken when pausing; on resuming, the refresh draws from the live history again.
  if (paused) frozen_ = history_;
  RefreshSeries();
}

void CChartShow::SetLive(bool live) { chart_->SetLegendDimmed(!live); }

QString CChartShow::ReadoutAt(double abscissa) const {
  const ChartHistory& h = Shown();
  const double last = static_cast<double>(ChartHistory::kDrawn - 1);
  // The position is clamped to 0..kDrawn-1 and rounded to the nearest sample: 3.6 gives 4, and -2
  // gives 0.
  const auto k = static_cast<std::size_t>(std::lround(std::clamp(abscissa, 0.0, last)));
  auto angle = [](double v) { return QString::fromStdString(FormatFixed(v, 2)) + QStringLiteral("\u00B0"); };
  QString text = QStringLiteral("R:%1  P:%2  Y:%3")
                     .arg(angle(h.DrawnRoll(k)), angle(h.DrawnPitch(k)), angle(h.DrawnYaw(k)));
  const double at = h.DrawnTime(k);
  if (at <= 0) return text;  // the flat start: no reading there
  // The age is the clock's time now in seconds less the sample's time, never below 0: now 100.0
  // and sample 97.5 give "2.5 s ago".
  const double age = std::max(0.0, std::chrono::duration<double>(loop_.Clock().Now()).count() - at);
  const QString seconds = QString::number(age, 'f', 1);
  return text + (language_ == Language::Chinese ? QStringLiteral("  %1 秒前").arg(seconds)
                                                : QStringLiteral("  %1 s ago").arg(seconds));
}

void CChartShow::OnHover(double abscissa) {
  hovered_ = abscissa;
  // The marker goes to the rounded position, the sample the readout describes.
  chart_->SetReadout(ReadoutAt(abscissa), std::round(abscissa));
}

bool CChartShow::OnCommand(int id) {
  ExpectUiThread(Host());
  switch (id) {
    // True means the command was handled here; false lets the caller pass it on.
    case ID_SAVE_PICTURE: SavePicture(); return true;
    case ID_TOGGLE_ROLL: ToggleSeries(ChartSeries::Roll); return true;
    case ID_TOGGLE_PITCH: ToggleSeries(ChartSeries::Pitch); return true;
    case ID_TOGGLE_YAW: ToggleSeries(ChartSeries::Yaw); return true;
    case ID_TOGGLE_ORDINATE_AXIS: ToggleOrdinateAxis(); return true;
    case ID_TOGGLE_ABSCISSA_AXIS: ToggleAbscissaAxis(); return true;
    case ID_TOGGLE_PAUSE: TogglePause(); return true;
    default: return false;
  }
}

// ---- Picture ----

void CChartShow::SetPictureFolder(std::string folder, bool create) {
  pictureFolder_ = std::move(folder);
  createPictureFolder_ = create;
}

void CChartShow::SavePicture() {
  const std::string name = PictureFileName(pictureFolder_, loop_.Clock().LocalNow());
  // The legend is placed as for a chart narrower than the picture by the margin on each side.
  const int chartWidth = kPictureSize.width() - 2 * kPictureMargin;
  const QImage image = chart_->Render(kPictureSize, LegendPos(chartWidth));
  const QString fileName = QString::fromStdString(name);
  const PictureSaveResult result = WritePictureFile(fileName, CChartControl::Encode(image, fileName), createPictureFolder_);
  const std::string text = PictureSaveText(language_, result);
  // A failure raises a warning box; only success is shown as a passing tooltip.
  if (result.outcome != PictureSaveResult::Outcome::Saved) {
    Host().Prompt(text, "Message", PromptIcon::Warning);
    return;
  }
  // Success needs no answer: where the picture went shows for a few seconds over the chart.
  lastSaveMessage_ = QString::fromStdString(text);
  QToolTip::showText(chart_->mapToGlobal(QPoint(8, 8)), lastSaveMessage_, chart_, QRect(),
                     kSavedMessageMs);
}

// ---- Size ----

void CChartShow::SetMainWindowInitialised(std::function<bool()> initialised) {
  mainInitialised_ = std::move(initialised);
}

void CChartShow::OnSize(SizeKind kind) {
  // Without the callback, or before it reports true, no sizing is done.
  if (!mainInitialised_ || !mainInitialised_()) return;
  // Minimised and any other kinds are ignored, so the chart keeps its last geometry.
  if (kind != SizeKind::Restored && kind != SizeKind::Maximised) return;
  const QRect r = rect();
  chart_->setGeometry(r);
  // The legend is offset by the rectangle's corner, which is (0, 0) for rect().
  chart_->PlaceLegend(LegendPos(r.width()) + QPointF(r.left(), r.top()));
}

void CChartShow::resizeEvent(QResizeEvent* event) {
  CPageWindow::resizeEvent(event);
  const QWidget* top = window();
  // The kind comes from the top-level window's state, not from this page's own.
  OnSize(top->isMinimized()   ? SizeKind::Minimised
         : top->isMaximized() ? SizeKind::Maximised
                              : SizeKind::Restored);
}

}  // namespace orvane
