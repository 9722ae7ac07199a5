/*
 * Draws a status lamp as a grey-outlined diamond on white: red while active and green otherwise.
 * SetActive schedules a repaint only when the state actually changes.
 */
#include "gui/view/AlarmLamp.h"

#include <QPainter>
#include <QPolygonF>

namespace orvane {

CAlarmLamp::CAlarmLamp(QWidget* parent) : QWidget(parent) {}

void CAlarmLamp::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  update();
}

QColor CAlarmLamp::CurrentColour() const { return active_ ? QColor(Qt::red) : QColor(0, 255, 0); }

void CAlarmLamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  // Inset by one pixel so the diamond's 1-pixel outline at its four corners stays inside the
  // widget.
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  const QPolygonF diamond({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                           QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())});
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(CurrentColour());
  p.drawPolygon(diamond);
}

}  // namespace orvane
