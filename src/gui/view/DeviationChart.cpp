/*
 * Draws deviation against heading over a whole turn, with measured points as dots and the fitted
 * five-term curve as a line. SetData and SetTitle only store state and schedule a repaint.
 * paintEvent reads that state, takes the vertical half-height from Range and maps heading and
 * deviation into the plot through two lambdas. Range and the curve line both evaluate CurveAt at
 * every whole degree from 0 to 360.
 */
#include "gui/view/DeviationChart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

// The skin's colours: its blue for the curve, its dark blue for text and axes.
const QColor kCurveColour(0x2f, 0x5d, 0x8f);
const QColor kInkColour(0x1f, 0x3a, 0x5f);
const QColor kGridColour(0xd8, 0xe2, 0xee);
const QColor kPointColour(0xd0, 0x40, 0x20);
constexpr double kSmallestRange = 1.0;

/// A range the labels read well at: 1, 2 or 5 times a power of ten.
double RoundedUp(double value) {
  // power is the largest power of ten not above value, so 3.3 gives power 1 and the loop returns
  // 5. The log needs a positive value, which Range always passes (at least 1.1).
  const double power = std::pow(10, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (value <= step * power) return step * power;
  return 10 * power;
}

}  // namespace

CDeviationChart::CDeviationChart(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole rectangle white first, so Qt need not erase underneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CDeviationChart::SetData(std::vector<Point> points, std::optional<Coefficients> curve) {
  points_ = std::move(points);
  curve_ = curve;
  update();
}

void CDeviationChart::SetTitle(const QString& title) {
  title_ = title;
  update();
}

double CDeviationChart::CurveAt(const Coefficients& k, double heading) {
  // Degrees become radians; the curve has terms in both φ and 2φ.
  const double phi = heading * std::numbers::pi / 180;
  return k[0] + k[1] * std::sin(phi) + k[2] * std::cos(phi) + k[3] * std::sin(2 * phi) +
         k[4] * std::cos(2 * phi);
}

double CDeviationChart::Range() const {
  // Starting at kSmallestRange keeps the range at least 1 with no points and no curve.
  double largest = kSmallestRange;
  for (const Point& p : points_) largest = std::max(largest, std::fabs(p.deviation));
  if (curve_)
    for (int h = 0; h <= 360; ++h) largest = std::max(largest, std::fabs(CurveAt(*curve_, h)));
  // A 10% margin, then rounded up: a peak of 2.7 gives 2.97, which becomes 5.
  return RoundedUp(largest * 1.1);
}

void CDeviationChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm = fontMetrics();
  // The left margin fits the widest deviation label, the top fits the title, the right fits half
  // of a centred "360", and the bottom fits the heading labels.
  const QRectF plot = QRectF(rect()).adjusted(fm.horizontalAdvance(QStringLiteral("-10.0°")) + 8,
                                              fm.height() * 1.5 + 6, -fm.horizontalAdvance(QStringLiteral("360")) / 2.0 - 4,
                                              -fm.height() - 8);
  if (plot.width() < 10 || plot.height() < 10) return;
  painter.setPen(kInkColour);
  painter.drawText(QPointF(plot.left(), fm.ascent() + 2), title_);
  const double range = Range();
  const auto x = [&](double heading) { return plot.left() + plot.width() * heading / 360; };
  // +range maps to the top edge, -range to the bottom and 0 to the centre.
  const auto y = [&](double deviation) { return plot.center().y() - plot.height() / 2 * deviation / range; };

  painter.setPen(QPen(kGridColour, 1));
  // Lines at 0 and 360 would fall on the frame, so they are skipped.
  for (int h = 45; h < 360; h += 45) painter.drawLine(QPointF(x(h), plot.top()), QPointF(x(h), plot.bottom()));
  for (double d : {-range / 2, range / 2}) painter.drawLine(QPointF(plot.left(), y(d)), QPointF(plot.right(), y(d)));
  painter.setPen(QPen(kInkColour, 1));
  painter.drawRect(plot);
  painter.drawLine(QPointF(plot.left(), y(0)), QPointF(plot.right(), y(0)));
  for (int h = 0; h <= 360; h += 90) {
    const QString label = QString::number(h);
    painter.drawText(QPointF(x(h) - fm.horizontalAdvance(label) / 2.0, plot.bottom() + fm.ascent() + 4), label);
  }
  for (double d : {-range, -range / 2, 0.0, range / 2, range}) {
    const QString label = QString::number(d, 'g', 3) + QStringLiteral("°");
    painter.drawText(QPointF(plot.left() - fm.horizontalAdvance(label) - 4, y(d) + fm.ascent() / 2.0 - 1), label);
  }

  if (curve_) {
    QPainterPath path;
    for (int h = 0; h <= 360; ++h) {
      const QPointF at(x(h), y(CurveAt(*curve_, h)));
      // The first sample starts the path; the rest extend it.
      h == 0 ? path.moveTo(at) : path.lineTo(at);
    }
    painter.setPen(QPen(kCurveColour, 2));
    painter.drawPath(path);
  }
  painter.setPen(QPen(kPointColour.darker(130), 1));
  painter.setBrush(kPointColour);
  // Dots come last so they sit above the curve.
  for (const Point& p : points_) painter.drawEllipse(QPointF(x(p.heading), y(p.deviation)), 4, 4);
}

}  // namespace orvane
