/*
 * Paints a compass whose static face is cached in a pixmap: the grey scale ring with ticks and
 * degree labels, and the eight captions. The face is redrawn only when the widget's size or device
 * pixel ratio changes. Each paint draws that face, then the needle rotated to the heading, a hub,
 * and the heading text, fading the needle and text when not live. Measure derives every size from
 * the widget's shorter side, so the face and the moving parts scale together.
 */
#include "gui/view/CompassDial.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <array>

#include "gui/base/DialogUnits.h"

namespace orvane {

namespace {
// The captions run clockwise from the top; caption i sits at 45·i degrees.
const std::array<const char*, 8> kCaptions = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
const QColor kScale(0x80, 0x80, 0x80);
}  // namespace

CCompassDial::CCompassDial(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCompassDial::SetHeading(double degrees) {
  // An unchanged heading queues no repaint.
  if (degrees == heading_) return;
  heading_ = degrees;
  update();
}

QString CCompassDial::HeadingText() const { return QString::number(heading_, 'f', 2); }

CCompassDial::Geometry CCompassDial::Measure() const {
  Geometry g;
  g.side = std::min(width(), height());
  g.centre = QPointF(width() / 2.0, height() / 2.0);
  // outer leaves one pixel inside the square, and inner is 78% of it. A 221-pixel side gives scale
  // 1, outer 109.5 and inner 85.41.
  g.outer = g.side / 2 - 1;
  g.inner = g.outer * 0.78;
  g.scale = g.side / 221.0;  // the dial's design size
  return g;
}

// Everything but the needle and the read-out: drawn once per size, not at every turn.
QPixmap CCompassDial::DrawFace(qreal ratio) const {
  // The pixmap is sized in device pixels and tagged with the ratio, so it stays sharp on
  // high-density screens.
  QPixmap face(size() * ratio);
  face.setDevicePixelRatio(ratio);
  face.fill(Qt::white);
  const Geometry g = Measure();
  // Below the smallest side the face stays white, and paintEvent draws nothing over it.
  if (g.side < kSmallestSide) return face;
  QPainter p(&face);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = g.centre;
  const double outer = g.outer, inner = g.inner, scale = g.scale;

  // Grey scale ring with ticks every 5° and white labels every 30°.
  p.setPen(Qt::NoPen);
  p.setBrush(kScale);
  p.drawEllipse(c, outer, outer);
  p.setBrush(Qt::white);
  p.drawEllipse(c, inner, inner);
  QFont tickFont(InstalledFamily("宋体"));
  // At scale 1 this gives 16·0.75 = 12 pixels, never less than 6.
  tickFont.setPixelSize(std::max(6, static_cast<int>(16 * scale * 0.75)));
  p.setFont(tickFont);
  for (int deg = 0; deg < 360; deg += 5) {
    const double a = qDegreesToRadians(static_cast<double>(deg));
    // sin and -cos put 0° at the top and increase clockwise, since screen y points down.
    const QPointF dir(std::sin(a), -std::cos(a));
    // Tick length is a fraction of the ring's width: 30% every 30°, 18% every 10°, 10% at the
    // other 5° steps.
    const double len = deg % 30 == 0 ? 0.30 : (deg % 10 == 0 ? 0.18 : 0.10);
    p.setPen(QPen(Qt::white, deg % 30 == 0 ? 2 : 1));
    p.drawLine(c + dir * outer, c + dir * (outer - (outer - inner) * len));
    if (deg % 30 == 0) {
      const QPointF at = c + dir * (outer - (outer - inner) * 0.62);
      const QRectF box(at.x() - 14 * scale, at.y() - 8 * scale, 28 * scale, 16 * scale);
      p.drawText(box, Qt::AlignCenter, QString::number(deg));
    }
  }

  // The rose: eight captions inside the white disc.
  QFont captionFont(InstalledFamily("宋体"));
  captionFont.setPixelSize(std::max(6, static_cast<int>(13 * scale)));
  captionFont.setBold(true);
  p.setFont(captionFont);
  p.setPen(QColor(0x30, 0x30, 0x30));
  for (std::size_t i = 0; i < kCaptions.size(); ++i) {
    const double a = qDegreesToRadians(45.0 * static_cast<double>(i));
    const QPointF at = c + QPointF(std::sin(a), -std::cos(a)) * inner * 0.80;
    p.drawText(QRectF(at.x() - 14 * scale, at.y() - 8 * scale, 28 * scale, 16 * scale),
               Qt::AlignCenter, QString::fromLatin1(kCaptions[i]));
  }
  return face;
}

void CCompassDial::SetLive(bool live) {
  if (live == live_) return;
  live_ = live;
  update();
}

void CCompassDial::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const qreal ratio = devicePixelRatioF();
  // The face is rebuilt only when the size or ratio no longer matches the cached pixmap.
  if (face_.size() != size() * ratio || face_.devicePixelRatio() != ratio) face_ = DrawFace(ratio);
  p.drawPixmap(0, 0, face_);
  const Geometry g = Measure();
  if (g.side < kSmallestSide) return;
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = g.centre;
  const double inner = g.inner, scale = g.scale;

  // The needle points at the heading: red towards it, grey tail.
  p.save();
  p.translate(c);
  // rotate turns clockwise on screen, so heading 90 points the needle at E, matching the face's
  // angles.
  p.rotate(heading_);
  QPainterPath head, tail;
  head.moveTo(0, -inner * 0.62);
  head.lineTo(inner * 0.08, 0);
  head.lineTo(-inner * 0.08, 0);
  head.closeSubpath();
  tail.moveTo(0, inner * 0.45);
  tail.lineTo(inner * 0.08, 0);
  tail.lineTo(-inner * 0.08, 0);
  tail.closeSubpath();
  p.fillPath(head, QColor::fromRgb(live_ ? kNeedleLive : kNeedleFaded));
  p.fillPath(tail, live_ ? QColor(0x9a, 0x9a, 0x9a) : QColor(0xd8, 0xd8, 0xd8));
  p.restore();
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.setPen(Qt::NoPen);
  p.drawEllipse(c, 3 * scale + 1, 3 * scale + 1);

  // Heading read-out.
  QFont readout(InstalledFamily("宋体"));
  readout.setPixelSize(std::max(7, static_cast<int>(24 * scale * 0.8)));
  p.setFont(readout);
  p.setPen(live_ ? QColor(Qt::black) : QColor(0xb0, 0xb0, 0xb0));
  // The read-out box spans the inner disc's width, below the centre and clear of the hub.
  p.drawText(QRectF(c.x() - inner, c.y() + inner * 0.22, inner * 2, inner * 0.34),
             Qt::AlignCenter, HeadingText());
}

}  // namespace orvane
