#include "gui/view/ChartControl.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QImageWriter>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>

#include "gui/res/DialogUnits.h"

namespace orvane {

namespace {

constexpr qreal kLegendRoomPx = 4000;

}  // namespace

QFont ChartFont(const std::string& family, int tenths, bool italic, bool bold, bool underline) {
  QFont font(InstalledFamily(family));
  font.setPixelSize(static_cast<int>(std::lround(tenths * 96.0 / 720.0)));
  font.setItalic(italic);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

CChartControl::CChartControl(QWidget* parent) : QChartView(new QChart, parent) {
  chart()->setAnimationOptions(QChart::NoAnimation);
  chart()->setBackgroundRoundness(0);
  chart()->setDropShadowEnabled(false);
  chart()->legend()->setShowToolTips(false);
  setRenderHint(QPainter::Antialiasing, false);
  // Only what changed is repainted; a refresh touches little outside the plot.
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
}

CChartControl::~CChartControl() = default;

// ---- Axes ----

void CChartControl::CreateAxis(ChartAxis position) {
  QValueAxis*& axis = position == ChartAxis::Bottom ? bottom_ : left_;
  if (axis) return;
  axis = new QValueAxis(this);
  axis->setTickType(QValueAxis::TicksDynamic);
  chart()->addAxis(axis, position == ChartAxis::Bottom ? Qt::AlignBottom : Qt::AlignLeft);
  for (auto& [id, series] : series_) series->attachAxis(axis);
}

void CChartControl::SetAxisAutomatic(ChartAxis position, bool automatic) {
  (position == ChartAxis::Bottom ? autoBottom_ : autoLeft_) = automatic;
  RequestRedraw();
}

void CChartControl::SetAxisColours(ChartAxis position, const QColor& line, const QColor& labels,
                                   const QColor& grid) {
  QValueAxis* axis = Axis(position);
  if (!axis) return;
  axis->setLinePenColor(line);
  axis->setLabelsColor(labels);
  axis->setGridLineColor(grid);
  RequestRedraw();
}

void CChartControl::ShowAxis(ChartAxis position, bool visible) {
  if (QValueAxis* axis = Axis(position)) axis->setVisible(visible);
  RequestRedraw();
}

bool CChartControl::IsAxisShown(ChartAxis position) const {
  QValueAxis* axis = Axis(position);
  return axis && axis->isVisible();
}

QValueAxis* CChartControl::Axis(ChartAxis position) const {
  return position == ChartAxis::Bottom ? bottom_ : left_;
}

// ---- The control ----

void CChartControl::SetBackgroundColour(const QColor& colour) {
  chart()->setBackgroundBrush(colour);
  chart()->setBackgroundPen(Qt::NoPen);
  // Painted once, by the chart: the plot area and the view add no fills of their own
  // (each full fill costs as much as all the curves).
  chart()->setPlotAreaBackgroundBrush(Qt::NoBrush);
  setBackgroundBrush(Qt::NoBrush);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Window, colour);
  viewport()->setPalette(palette);
  RequestRedraw();
}

void CChartControl::SetPlotBorderColour(const QColor& colour) {
  chart()->setPlotAreaBackgroundPen(QPen(colour, 1));
  chart()->setPlotAreaBackgroundVisible(true);
  RequestRedraw();
}

void CChartControl::SetRaisedEdge() {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

// ---- Title ----

void CChartControl::AddTitleLine(const QString& line) {
  titleLines_.append(line);
  chart()->setTitle(titleLines_.join(QLatin1Char('\n')));
  RequestRedraw();
}

void CChartControl::SetTitleColour(const QColor& colour) {
  chart()->setTitleBrush(colour);
  RequestRedraw();
}

void CChartControl::SetTitleFont(const QFont& font) {
  chart()->setTitleFont(font);
  RequestRedraw();
}

// ---- Legend ----

void CChartControl::ShowLegend(bool visible) {
  chart()->legend()->setVisible(visible);
  RequestRedraw();
}

void CChartControl::SetLegendHorizontal() {
  // A top-aligned legend lays its entries out in one row.
  chart()->legend()->setAlignment(Qt::AlignTop);
  UpdateLegendGeometry();
}

void CChartControl::SetLegendTransparent(bool transparent) {
  chart()->legend()->setBackgroundVisible(!transparent);
  RequestRedraw();
}

void CChartControl::SetLegendShadow(bool shadow) {
  // Qt's legend casts no shadow of its own; a shadowed legend is drawn with a border.
  chart()->legend()->setPen(shadow ? QPen(Qt::gray, 2) : QPen(Qt::NoPen));
  RequestRedraw();
}

void CChartControl::SetLegendFont(const QFont& font) {
  chart()->legend()->setFont(font);
  UpdateLegendGeometry();
}

void CChartControl::PlaceLegend(const QPointF& topLeft) {
  QLegend* legend = chart()->legend();
  if (legend->isAttachedToChart()) legend->detachFromChart();
  legendPos_ = topLeft;
  UpdateLegendGeometry();
}

void CChartControl::UpdateLegendGeometry() {
  QLegend* legend = chart()->legend();
  if (legend->isAttachedToChart()) return;
  // A detached row wraps where its rectangle ends, so the rectangle reaches far beyond any
  // row of three entries; the legend is transparent, so the spare room does not show.
  const qreal rowHeight = QFontMetricsF(legend->font()).height() * 1.5 + 8;
  legend->setGeometry(QRectF(legendPos_, QSizeF(kLegendRoomPx, rowHeight)));
  legend->update();
  RequestRedraw();
}

qreal CChartControl::LegendRowWidth() const {
  QLegend* legend = chart()->legend();
  qreal right = legend->geometry().left();
  // The labels are text items somewhere below the legend.
  std::function<void(const QGraphicsItem*)> walk = [&](const QGraphicsItem* item) {
    for (const QGraphicsItem* child : item->childItems()) {
      if (!child->isVisible()) continue;
      if (dynamic_cast<const QGraphicsTextItem*>(child) || dynamic_cast<const QGraphicsSimpleTextItem*>(child))
        right = std::max(right, child->sceneBoundingRect().right());
      walk(child);
    }
  };
  walk(legend);
  return right - legend->geometry().left();
}

// ---- Series ----

int CChartControl::CreateLineSeries() {
  auto* series = new QLineSeries(this);
  chart()->addSeries(series);
  if (bottom_) series->attachAxis(bottom_);
  if (left_) series->attachAxis(left_);
  const int id = nextId_++;
  series_[id] = series;
  UpdateLegendGeometry();
  return id;
}

void CChartControl::RemoveSeries(int id) {
  auto it = series_.find(id);
  if (it == series_.end()) return;
  chart()->removeSeries(it->second);
  delete it->second;
  series_.erase(it);
  UpdateLegendGeometry();
}

void CChartControl::RemoveAllSeries() {
  while (!series_.empty()) RemoveSeries(series_.begin()->first);
}

void CChartControl::ReplacePoints(int id, const double* x, const double* y, std::size_t count) {
  QLineSeries* series = Series(id);
  if (!series) return;
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(count));
  for (std::size_t i = 0; i < count; ++i) points.append(QPointF(x[i], y[i]));
  series->replace(points);
  RequestRedraw();
}

void CChartControl::SetSeriesColour(int id, const QColor& colour) {
  QLineSeries* series = Series(id);
  if (!series) return;
  QPen pen = series->pen();
  pen.setColor(colour);
  series->setPen(pen);
  RequestRedraw();
}

void CChartControl::SetSeriesWidth(int id, int pixels) {
  QLineSeries* series = Series(id);
  if (!series) return;
  QPen pen = series->pen();
  pen.setWidth(pixels);
  pen.setCosmetic(true);
  series->setPen(pen);
  RequestRedraw();
}

void CChartControl::SetSeriesName(int id, const QString& name) {
  QLineSeries* series = Series(id);
  if (!series || series->name() == name) return;
  series->setName(name);
  UpdateLegendGeometry();
}

QLineSeries* CChartControl::Series(int id) const {
  auto it = series_.find(id);
  return it == series_.end() ? nullptr : it->second;
}

// ---- Redrawing ----

void CChartControl::SuspendRedraw() { --refreshCounter_; }

void CChartControl::ResumeRedraw() {
  ++refreshCounter_;
  if (refreshCounter_ == 1 && redrawPending_) Redraw();
}

void CChartControl::RequestRedraw() {
  if (refreshCounter_ < 1) {
    redrawPending_ = true;
    return;
  }
  Redraw();
}

void CChartControl::Redraw() {
  redrawPending_ = false;
  ApplyAutomaticRanges();
  viewport()->update();
  ++redraws_;
}

void CChartControl::ApplyAutomaticRanges() {
  struct Extent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Add(double v) {
      if (!std::isfinite(v)) return;  // a stray NaN must not blank the chart
      v = std::clamp(v, -kAxisRangeLimit, kAxisRangeLimit);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    bool Empty() const { return lo > hi; }
  } x, y;
  for (const auto& [id, series] : series_) {
    for (const QPointF& p : series->points()) {
      x.Add(p.x());
      y.Add(p.y());
    }
  }
  auto apply = [](QValueAxis* axis, const Extent& e, bool vertical) {
    if (!axis || e.Empty()) return;  // no data: the axis keeps its range
    const AxisRange r = AutoRange(e.lo, e.hi, vertical);
    // Every change re-lays the curves out; most refreshes keep the range.
    if (axis->tickAnchor() != r.min) axis->setTickAnchor(r.min);
    if (axis->tickInterval() != r.tick) axis->setTickInterval(r.tick);
    if (axis->min() != r.min || axis->max() != r.max) axis->setRange(r.min, r.max);
  };
  if (autoBottom_) apply(bottom_, x, false);
  if (autoLeft_) apply(left_, y, true);
}

// ---- Pictures ----

QImage CChartControl::Render(const QSize& size, const QPointF& legendTopLeft) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(chart()->backgroundBrush().color());
  const QRectF inner = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(3, 3, -3, -3);
  if (inner.isEmpty()) return image;

  // Lay the chart out for the picture, then put it back as the screen shows it.
  QLegend* legend = chart()->legend();
  const QRectF screenChart = chart()->geometry();
  const QRectF screenLegend = legend->geometry();
  const QRectF pictureChart(QPointF(0, 0), inner.size());
  chart()->setGeometry(pictureChart);
  if (!legend->isAttachedToChart())
    legend->setGeometry(QRectF(legendTopLeft, screenLegend.size()));
  {
    QPainter painter(&image);
    scene()->render(&painter, inner, pictureChart, Qt::IgnoreAspectRatio);
  }
  chart()->setGeometry(screenChart);
  if (!legend->isAttachedToChart()) legend->setGeometry(screenLegend);
  return image;
}

QByteArray CChartControl::Encode(const QImage& image, const QString& fileName) {
  QByteArray bytes;
  const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
  if (format.isEmpty()) return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) return {};
  return bytes;
}

void CChartControl::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  UpdateLegendGeometry();
}

}  // namespace orvane
