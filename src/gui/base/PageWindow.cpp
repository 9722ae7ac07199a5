/*
 * Paints the whole window white and builds its control host over this widget and the given loop.
 */
#include "gui/base/PageWindow.h"

#include <QPainter>

namespace orvane {

CPageWindow::CPageWindow(QWidget* parent, CEventLoop& loop) : QWidget(parent), host_(this, loop) {}

void CPageWindow::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), Qt::white);
}

}  // namespace orvane
