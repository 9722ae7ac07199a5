/*
 * Implements a QFrame chart holding two axes, a map of line series keyed by growing ids, a title
 * and a legend, all painted by one Paint routine that paintEvent and Render share. Setters change
 * state and call RequestRedraw, which redraws at once or, while SuspendRedraw keeps the counter
 * below 1, only marks a redraw pending for ResumeRedraw. Redraw recomputes automatic axis ranges
 * from the finite series points and queues a repaint. Paint lays out the plot rectangle from
 * margins, title and tick labels, and stores it in plot_ when painting on screen. AbscissaAt turns
 * mouse positions into Hovered signals using that rectangle, and texts are laid out once per font
 * in TextCache instances that empty themselves when full.
 */
#include "gui/view/ChartControl.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/base/DialogUnits.h"

namespace orvane {

namespace {

constexpr qreal kMarginPx = 20;       // around the plot and its labels
constexpr qreal kTitleGapPx = 8;      // between the title and the plot
constexpr qreal kTickPx = 5;          // tick marks, outside the plot
constexpr qreal kLabelGapPx = 3;      // between a tick mark and its label
constexpr int kTickLabelTenths = 100;
constexpr const char* kTickLabelFace = "Arial";
constexpr int kMostTicks = 200;       // whatever the range, a bounded number of grid lines
// A point this far outside the plot is drawn at this distance: the clip hides it, and the
// raster engine never sees coordinates it cannot handle.
constexpr qreal kFarOutsidePx = 1e5;

// Legend entry: a marker square, a gap, the name; entries apart by a wider gap.
constexpr qreal kMarkerToTextPx = 4;
constexpr qreal kEntryGapPx = 10;
constexpr qreal kLegendPaddingPx = 4;
// A TextCache already holding this many texts is emptied before it lays out another.
constexpr qsizetype kCachedTexts = 64;

// The legend marker's side is 60% of the font's ascent, rounded to whole pixels: an ascent of 10
// gives a 6-pixel square.
qreal MarkerSize(const QFontMetricsF& metrics) { return std::round(metrics.ascent() * 0.6); }

// Tick labels carry one decimal more than tells neighbouring ticks apart.
int TickDecimals(double tick) {
  // A zero, negative, NaN or infinite spacing falls back to one decimal.
  if (!(tick > 0) || !std::isfinite(tick)) return 1;
  // Spacing 0.2: log10 is -0.699, its floor -1, negated 1, plus one gives 2 decimals. Spacing 5 or
  // 100: the floor is 0 or 2, clamped to 0, so 1 decimal. The clamp caps the result at 10
  // decimals.
  return std::clamp(static_cast<int>(-std::floor(std::log10(tick))), 0, 9) + 1;
}

// The tick values of `range`, lowest first.
QList<double> Ticks(const AxisRange& range) {
  QList<double> ticks;
  // Gives an empty list for a non-positive or NaN spacing, or for a max below min (a NaN bound
  // also fails the comparison).
  if (!(range.tick > 0) || !(range.max >= range.min)) return ticks;
  // This is the first multiple of the spacing at or above min. The 1e-9 slack keeps a quotient
  // that rounding puts just above a whole number, say 11.000000000000002, at 11 instead of 12.
  const double first = std::ceil(range.min / range.tick - 1e-9) * range.tick;
  for (int k = 0; k < kMostTicks; ++k) {
    // Each value is first + k·tick rather than a running sum, so rounding errors do not pile up
    // along the axis.
    const double value = first + k * range.tick;
    // The same relative slack keeps a last tick that equals max up to rounding.
    if (value > range.max + range.tick * 1e-9) break;
    ticks.append(std::abs(value) < range.tick * 1e-9 ? 0.0 : value);  // no "-0.0"
  }
  return ticks;
}

QStringList TickLabels(const AxisRange& range, const QList<double>& ticks) {
  QStringList labels;
  const int decimals = TickDecimals(range.tick);
  for (double t : ticks) labels << QString::number(t, 'f', decimals);
  return labels;
}

// Where `value` of `range` falls between `from` (range.min) and `to` (range.max) pixels.
qreal Map(double value, const AxisRange& range, qreal from, qreal to) {
  const double span = range.max - range.min;
  // A zero-width or NaN range maps every value to `from`.
  if (!(span > 0)) return from;
  // For range 0..10 with from 100 and to 300, value 5 gives 100 + 0.5·200 = 200. Here `to` may be
  // less than `from`, as the vertical axis maps bottom to top.
  const double at = from + (value - range.min) / span * (to - from);
  const double lo = std::min(from, to) - kFarOutsidePx, hi = std::max(from, to) + kFarOutsidePx;
  return static_cast<qreal>(std::clamp(at, lo, hi));
}

}  // namespace

QFont ChartFont(const std::string& family, int tenths, bool italic, bool bold, bool underline) {
  QFont font(InstalledFamily(family));
  // The pixel size comes from tenths of a point at 96 dpi, with 720 tenths to the inch: 100 tenths
  // give 13.33, rounded to 13 pixels.
  font.setPixelSize(static_cast<int>(std::lround(tenths * 96.0 / 720.0)));
  font.setItalic(italic);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

// Tick labels use a fixed face and size. The title and legend caches start on a default QFont
// until their setters run.
CChartControl::CChartControl(QWidget* parent)
    : QFrame(parent), labelTexts_(ChartFont(kTickLabelFace, kTickLabelTenths)) {
  // Every paint covers the whole control.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse tracking delivers mouseMoveEvent without a pressed button, so Hovered follows the
  // pointer.
  setMouseTracking(true);
}

void CChartControl::SetLegendDimmed(bool dimmed) {
  // An unchanged value returns early and queues no repaint.
  if (dimmed == legendDimmed_) return;
  legendDimmed_ = dimmed;
  update();
}

std::optional<double> CChartControl::AbscissaAt(QPointF point) const {
  // Uses plot_ as last painted on screen. Before any such paint it is empty, so every point gives
  // nullopt.
  if (plot_.width() < 1 || !plot_.contains(point)) return std::nullopt;
  const AxisRange& r = At(ChartAxis::Bottom).range;
  // This is the inverse of the linear map, without clamping. With plot left 50, width 200 and
  // range 0..10, x = 150 gives 5.
  return r.min + (point.x() - plot_.left()) / plot_.width() * (r.max - r.min);
}

void CChartControl::SetReadout(const QString& text, double abscissa) {
  readout_ = text;
  readoutAt_ = abscissa;
  update();
}

void CChartControl::ClearReadout() {
  // With no text shown there is nothing to erase, so no repaint is queued.
  if (readout_.isEmpty()) return;
  readout_.clear();
  update();
}

void CChartControl::mouseMoveEvent(QMouseEvent* event) {
  QFrame::mouseMoveEvent(event);
  // Any move off the plot, margins and labels included, emits HoverLeft again on each move, not
  // only on the first.
  if (const std::optional<double> x = AbscissaAt(event->position())) emit Hovered(*x);
  else emit HoverLeft();
}

void CChartControl::leaveEvent(QEvent* event) {
  QFrame::leaveEvent(event);
  // No move event arrives once the pointer is outside the widget, so leaving must end the hover
  // here.
  emit HoverLeft();
}

CChartControl::~CChartControl() = default;

// ---- Axes ----

void CChartControl::CreateAxis(ChartAxis position) {
  // An axis that is not created is never shown and never auto-ranged, whatever its other flags.
  At(position).created = true;
  RequestRedraw();
}

void CChartControl::SetAxisAutomatic(ChartAxis position, bool automatic) {
  // The flag takes effect through ApplyAutomaticRanges in the redraw requested below.
  At(position).automatic = automatic;
  RequestRedraw();
}

void CChartControl::SetAxisColours(ChartAxis position, const QColor& line, const QColor& labels,
                                   const QColor& grid) {
  Axis& axis = At(position);
  axis.line = line;
  axis.labels = labels;
  axis.grid = grid;
  RequestRedraw();
}

void CChartControl::ShowAxis(ChartAxis position, bool visible) {
  // Visibility only counts for a created axis; see IsAxisShown.
  At(position).visible = visible;
  RequestRedraw();
}

bool CChartControl::IsAxisShown(ChartAxis position) const {
  const Axis& axis = At(position);
  return axis.created && axis.visible;
}

// ---- The control ----

void CChartControl::SetBackgroundColour(const QColor& colour) {
  background_ = colour;
  RequestRedraw();
}

void CChartControl::SetPlotBorderColour(const QColor& colour) {
  plotBorder_ = colour;
  RequestRedraw();
}

void CChartControl::SetRaisedEdge() {
  // QFrame::paintEvent draws this bevel after the chart; see paintEvent.
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

// ---- Title ----

void CChartControl::AddTitleLine(const QString& line) {
  // Lines accumulate, and each one pushes the plot down by one line spacing of the title font.
  titleLines_.append(line);
  RequestRedraw();
}

void CChartControl::SetTitleColour(const QColor& colour) {
  titleColour_ = colour;
  RequestRedraw();
}

void CChartControl::SetTitleFont(const QFont& font) {
  // Replacing the font empties the cache, because the stored texts were laid out for the old font.
  titleTexts_.SetFont(font);
  RequestRedraw();
}

// ---- Legend ----

void CChartControl::ShowLegend(bool visible) {
  legendShown_ = visible;
  RequestRedraw();
}

void CChartControl::SetLegendTransparent(bool transparent) {
  legendTransparent_ = transparent;
  RequestRedraw();
}

void CChartControl::SetLegendShadow(bool shadow) {
  legendShadow_ = shadow;
  RequestRedraw();
}

void CChartControl::SetLegendFont(const QFont& font) {
  legendTexts_.SetFont(font);
  RequestRedraw();
}

void CChartControl::PlaceLegend(const QPointF& topLeft) {
  // The offset is from the painted area's top left (contentsRect on screen), not from the plot.
  legendPos_ = topLeft;
  RequestRedraw();
}

QStringList CChartControl::LegendLabels() const {
  QStringList labels;
  // A hidden legend yields no labels, so PaintLegend draws nothing and LegendRowWidth reports 0.
  if (!legendShown_) return labels;
  // The order is that of the series ids. An unnamed series still adds an empty entry with its
  // marker.
  for (const auto& [id, line] : lines_) labels << line.name;
  return labels;
}

qreal CChartControl::LegendRowWidth(const QStringList& labels) const {
  if (labels.isEmpty()) return 0;
  const qreal marker = MarkerSize(QFontMetricsF(legendTexts_.Font()));
  // Padding counts on the left only; PaintLegend adds the right padding. Two labels 30 and 40 wide
  // with a 6-pixel marker give 4 + 10 + (6+4+30) + (6+4+40) = 104.
  qreal width = kLegendPaddingPx + (labels.size() - 1) * kEntryGapPx;
  for (const QString& label : labels)
    width += marker + kMarkerToTextPx + legendTexts_.Get(label).size().width();
  return width;
}

void CChartControl::PaintLegend(QPainter& painter, const QPointF& topLeft) const {
  const QStringList labels = LegendLabels();
  if (labels.isEmpty()) return;
  const QFontMetricsF metrics(legendTexts_.Font());
  // The box is the row width plus right padding, and one text height plus padding above and below.
  const QRectF box(topLeft, QSizeF(LegendRowWidth(labels) + kLegendPaddingPx,
                                   metrics.height() + 2 * kLegendPaddingPx));
  if (!legendTransparent_) painter.fillRect(box, background_);
  // The shadow is a 2-pixel grey outline around the box, not an offset copy.
  if (legendShadow_) {
    painter.setPen(QPen(Qt::gray, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
  }
  painter.setFont(legendTexts_.Font());
  const qreal marker = MarkerSize(metrics);
  const qreal top = box.top() + kLegendPaddingPx;
  qreal x = box.left() + kLegendPaddingPx;
  // When dimmed, outlines and names use this grey and the markers a lighter grey in place of the
  // series colours.
  const QColor faded(0xb0, 0xb0, 0xb0);
  for (const auto& [id, line] : lines_) {
    painter.setPen(QPen(legendDimmed_ ? faded : QColor(Qt::black), 1));
    painter.setBrush(legendDimmed_ ? faded.lighter(115) : line.colour);
    // Centred on the capitals and digits of the label.
    painter.drawRect(QRectF(x, top + metrics.ascent() - metrics.capHeight() / 2 - marker / 2, marker, marker));
    x += marker + kMarkerToTextPx;
    painter.setPen(legendDimmed_ ? faded : QColor(Qt::black));
    const QStaticText& text = legendTexts_.Get(line.name);
    painter.drawStaticText(QPointF(x, top), text);
    // The next entry starts one entry gap after this label's laid-out width.
    x += text.size().width() + kEntryGapPx;
  }
}

void CChartControl::TextCache::SetFont(const QFont& font) {
  font_ = font;
  texts_.clear();
}

const QStaticText& CChartControl::TextCache::Get(const QString& text) {
  // A hit returns the text laid out earlier; a miss lays it out once for font_ and stores it.
  auto it = texts_.find(text);
  if (it != texts_.end()) return *it;
  // Legend values change at every refresh: the cache stays small by starting over.
  if (texts_.size() >= kCachedTexts) texts_.clear();
  QStaticText laidOut(text);
  laidOut.setTextFormat(Qt::PlainText);
  laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
  laidOut.prepare(QTransform(), font_);
  // The reference points into the hash, so the next Get may clear or move it. Every caller here
  // uses it before asking again.
  return *texts_.insert(text, laidOut);
}

// ---- Series ----

int CChartControl::CreateLineSeries() {
  const int id = nextId_++;
  // A new series is empty, black, 1 pixel wide and unnamed, yet it already adds a legend entry.
  lines_[id] = ChartLine{};
  RequestRedraw();
  return id;
}

void CChartControl::RemoveSeries(int id) {
  // erase returns how many entries went, so an unknown id triggers no redraw.
  if (lines_.erase(id) != 0) RequestRedraw();
}

void CChartControl::RemoveAllSeries() {
  // Redraws even when there were no series.
  lines_.clear();
  RequestRedraw();
}

ChartLine* CChartControl::MutableLine(int id) {
  auto it = lines_.find(id);
  return it == lines_.end() ? nullptr : &it->second;
}

const ChartLine* CChartControl::Line(int id) const {
  auto it = lines_.find(id);
  return it == lines_.end() ? nullptr : &it->second;
}

void CChartControl::ReplacePoints(int id, const double* x, const double* y, std::size_t count) {
  ChartLine* line = MutableLine(id);
  // An unknown id leaves the arrays unread and requests no redraw.
  if (!line) return;
  // Both arrays must hold `count` readable values. The old points are overwritten in place after
  // the resize.
  line->points.resize(static_cast<qsizetype>(count));
  for (std::size_t i = 0; i < count; ++i) line->points[static_cast<qsizetype>(i)] = QPointF(x[i], y[i]);
  RequestRedraw();
}

void CChartControl::SetSeriesColour(int id, const QColor& colour) {
  if (ChartLine* line = MutableLine(id)) {
    line->colour = colour;
    RequestRedraw();
  }
}

void CChartControl::SetSeriesWidth(int id, int pixels) {
  if (ChartLine* line = MutableLine(id)) {
    // Widths below 1 are stored as given but painted as 1; see the curve loop in Paint.
    line->width = pixels;
    RequestRedraw();
  }
}

void CChartControl::SetSeriesName(int id, const QString& name) {
  ChartLine* line = MutableLine(id);
  // An unchanged name returns before the redraw.
  if (!line || line->name == name) return;
  line->name = name;
  RequestRedraw();
}

// ---- Redrawing ----

void CChartControl::SuspendRedraw() { --refreshCounter_; }

void CChartControl::ResumeRedraw() {
  ++refreshCounter_;
  // Only the step to exactly 1 redraws. Two suspends bring the counter to -1: the first resume
  // reaches 0 and does nothing, the second reaches 1 and redraws if needed. An extra resume raises
  // it to 2, and requests still redraw at once.
  if (refreshCounter_ == 1 && redrawPending_) Redraw();
}

void CChartControl::RequestRedraw() {
  // Below 1, the request is only remembered, however many arrive.
  if (refreshCounter_ < 1) {
    redrawPending_ = true;
    return;
  }
  Redraw();
}

void CChartControl::Redraw() {
  redrawPending_ = false;
  // Ranges are recomputed before update(), so the queued paint sees them. redraws_ counts these
  // calls, not the paints Qt performs.
  ApplyAutomaticRanges();
  update();
  ++redraws_;
}

void CChartControl::ApplyAutomaticRanges() {
  struct Extent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Add(double v) {
      if (!std::isfinite(v)) return;  // a stray NaN must not blank the chart
      // Finite values are clamped to ±kAxisRangeLimit before they widen the extent.
      v = std::clamp(v, -kAxisRangeLimit, kAxisRangeLimit);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // lo > hi holds only while nothing has been added, since the bounds start as +∞ and -∞.
    bool Empty() const { return lo > hi; }
  } x, y;
  // Every series feeds the same two extents, because all series use the bottom and left axes.
  for (const auto& [id, line] : lines_) {
    for (const QPointF& p : line.points) {
      x.Add(p.x());
      y.Add(p.y());
    }
  }
  auto apply = [](Axis& axis, const Extent& e, bool vertical) {
    if (!axis.created || !axis.automatic || e.Empty()) return;  // no data: the range stays
    axis.range = AutoRange(e.lo, e.hi, vertical);
  };
  apply(At(ChartAxis::Bottom), x, false);
  apply(At(ChartAxis::Left), y, true);
}

// ---- Painting ----

void CChartControl::Paint(QPainter& painter, const QRectF& area, const QPointF& legendTopLeft) const {
  painter.fillRect(area, background_);
  const Axis& bottom = At(ChartAxis::Bottom);
  const Axis& left = At(ChartAxis::Left);
  const bool showBottom = IsAxisShown(ChartAxis::Bottom), showLeft = IsAxisShown(ChartAxis::Left);
  // A hidden axis gets no ticks, and so no labels, grid lines or tick marks.
  const QList<double> bottomTicks = showBottom ? Ticks(bottom.range) : QList<double>();
  const QList<double> leftTicks = showLeft ? Ticks(left.range) : QList<double>();
  const QStringList bottomLabels = TickLabels(bottom.range, bottomTicks);
  const QStringList leftLabels = TickLabels(left.range, leftTicks);
  const QFontMetricsF labelMetrics(labelTexts_.Font());
  auto labelWidth = [&](const QString& label) { return labelTexts_.Get(label).size().width(); };

  // The plot: what is left inside the margins, the title and the labels.
  QRectF plot = area.adjusted(kMarginPx, kMarginPx, -kMarginPx, -kMarginPx);
  if (!titleLines_.isEmpty())
    plot.setTop(plot.top() + QFontMetricsF(titleTexts_.Font()).lineSpacing() * titleLines_.size() + kTitleGapPx);
  // The widest left label, its gap and the tick move the plot right. Half a label height at the
  // top keeps the top label, centred on its tick, inside the area.
  if (showLeft) {
    qreal widest = 0;
    for (const QString& label : leftLabels) widest = std::max(widest, labelWidth(label));
    plot.setLeft(plot.left() + widest + kLabelGapPx + kTickPx);
    plot.setTop(plot.top() + labelMetrics.height() / 2);  // room for the top label
  }
  if (showBottom) {
    plot.setBottom(plot.bottom() - labelMetrics.height() - kLabelGapPx - kTickPx);
    if (!bottomLabels.isEmpty())
      plot.setRight(plot.right() - labelWidth(bottomLabels.back()) / 2);
  }
  // When the plot is too small only the legend is drawn, and plot_ keeps its previous value.
  if (plot.width() < 1 || plot.height() < 1) {
    PaintLegend(painter, area.topLeft() + legendTopLeft);
    return;
  }
  // Only on-screen paints record the rectangle, so Render into an image leaves AbscissaAt's hit
  // area as it was.
  if (painter.device() == this) plot_ = plot;
  auto px = [&](double x) { return Map(x, bottom.range, plot.left(), plot.right()); };
  // The vertical map runs from bottom to top, so larger values rise.
  auto py = [&](double y) { return Map(y, left.range, plot.bottom(), plot.top()); };

  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // Grid, tick marks and labels.
  painter.setFont(labelTexts_.Font());
  // Each bottom tick gets a full-height grid line, a tick mark below the plot, and a label centred
  // under it.
  for (qsizetype i = 0; i < bottomTicks.size(); ++i) {
    const qreal x = px(bottomTicks[i]);
    painter.setPen(bottom.grid);
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.setPen(bottom.line);
    painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTickPx));
    painter.setPen(bottom.labels);
    const QStaticText& label = labelTexts_.Get(bottomLabels[i]);
    painter.drawStaticText(QPointF(x - label.size().width() / 2, plot.bottom() + kTickPx + kLabelGapPx),
                           label);
  }
  // Left labels end at the tick gap and are vertically centred on their tick.
  for (qsizetype i = 0; i < leftTicks.size(); ++i) {
    const qreal y = py(leftTicks[i]);
    painter.setPen(left.grid);
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(left.line);
    painter.drawLine(QPointF(plot.left() - kTickPx, y), QPointF(plot.left(), y));
    painter.setPen(left.labels);
    const QStaticText& label = labelTexts_.Get(leftLabels[i]);
    painter.drawStaticText(QPointF(plot.left() - kTickPx - kLabelGapPx - label.size().width(),
                                   y - labelMetrics.height() / 2),
                           label);
  }
  // The border comes after the grid and covers grid lines on the plot's edges. The shown axes then
  // redraw its bottom and left sides in their line colours.
  painter.setPen(QPen(plotBorder_, 1));
  painter.drawRect(plot);
  if (showBottom) {
    painter.setPen(bottom.line);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  }
  if (showLeft) {
    painter.setPen(left.line);
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
  }

  // The curves, inside the plot. A point that is not a number breaks its curve.
  painter.save();
  // The clip is one pixel wider than the plot on each side.
  painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
  for (const auto& [id, line] : lines_) {
    // Qt strokes a pen wider than one pixel through its general path stroker (joins and
    // their angles); the same line is the one-pixel fast path drawn at each offset of a
    // square as wide as the pen, in device pixels.
    painter.setPen(QPen(line.colour, 0));
    // A width of 0 or less still draws one pass.
    const int width = std::max(1, line.width);
    // Offsets step by one device pixel. At a ratio of 2 the step is 0.5, so a 2-pixel pen draws
    // four polylines offset by 0 and 0.5 in x and y.
    const qreal step = 1.0 / painter.device()->devicePixelRatioF();
    QPolygonF run;
    run.reserve(line.points.size());
    auto flush = [&] {
      // A run needs two points, so a single finite point between gaps draws nothing.
      if (run.size() > 1) {
        for (int dy = 0; dy < width; ++dy)
          for (int dx = 0; dx < width; ++dx) painter.drawPolyline(run.translated(dx * step, dy * step));
      }
      run.clear();
    };
    for (const QPointF& p : line.points) {
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
        flush();
        continue;
      }
      // Points outside the axis ranges are still added: Map limits their distance and the clip
      // hides them.
      run.append(QPointF(px(p.x()), py(p.y())));
    }
    flush();
  }
  painter.restore();

  // The title, centred over the chart.
  if (!titleLines_.isEmpty()) {
    painter.setFont(titleTexts_.Font());
    painter.setPen(titleColour_);
    const qreal lineSpacing = QFontMetricsF(titleTexts_.Font()).lineSpacing();
    // Title lines start at the area's top margin, one line spacing apart, each centred on the
    // whole area rather than on the plot.
    qreal top = area.top() + kMarginPx;
    for (const QString& line : titleLines_) {
      const QStaticText& text = titleTexts_.Get(line);
      painter.drawStaticText(QPointF(area.center().x() - text.size().width() / 2, top), text);
      top += lineSpacing;
    }
  }
  // The legend comes last, over the curves and the title.
  PaintLegend(painter, area.topLeft() + legendTopLeft);
}

void CChartControl::PaintReadout(QPainter& painter, const QRectF& plot) const {
  if (readout_.isEmpty() || plot.width() < 1) return;
  const AxisRange& r = At(ChartAxis::Bottom).range;
  const qreal x = Map(readoutAt_, r, plot.left(), plot.right());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DashLine));
  painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  // The text in a box at the top of the plot, on the side of the guide with more room.
  painter.setFont(labelTexts_.Font());
  const QFontMetricsF metrics(labelTexts_.Font());
  const QSizeF size(metrics.horizontalAdvance(readout_) + 2 * kLegendPaddingPx,
                    metrics.height() + 2 * kLegendPaddingPx);
  // The box sits 6 pixels right of the guide if it fits before the plot's right edge, else 6
  // pixels left. Guide at 300, box 80 wide, right edge 350: 386 > 350, so left = 214.
  const qreal left = x + size.width() + 6 <= plot.right() ? x + 6 : x - 6 - size.width();
  // The max keeps a box placed on the left from starting before the plot's left edge plus 1.
  const QRectF box(QPointF(std::max(plot.left() + 1, left), plot.top() + 4), size);
  painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
  painter.setBrush(QColor(0xff, 0xff, 0xe8));
  painter.drawRect(box);
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, readout_);
}

void CChartControl::paintEvent(QPaintEvent* event) {
  {
    // The painter is scoped so it ends before QFrame::paintEvent paints the frame on the same
    // widget.
    QPainter painter(this);
    Paint(painter, contentsRect(), legendPos_);
    // The read-out uses plot_, which Paint has just set if the plot was large enough.
    PaintReadout(painter, plot_);
  }
  QFrame::paintEvent(event);  // the edge, over the rim of the chart
}

// ---- Pictures ----

QImage CChartControl::Render(const QSize& size, const QPointF& legendTopLeft) const {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(background_);
  // With a 3-pixel inset on every side, an image 6 pixels or less on a side returns only the
  // background.
  const QRectF inner = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(3, 3, -3, -3);
  if (inner.isEmpty()) return image;
  QPainter painter(&image);
  Paint(painter, inner, legendTopLeft);
  return image;
}

QByteArray CChartControl::Encode(const QImage& image, const QString& fileName) {
  QByteArray bytes;
  // The format is the lower-cased suffix: "Chart.PNG" gives "png". A name with no suffix returns
  // empty bytes.
  const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
  if (format.isEmpty()) return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // If the writer fails, an empty array is returned instead of whatever reached the buffer.
  if (!writer.write(image)) return {};
  return bytes;
}

}  // namespace orvane
