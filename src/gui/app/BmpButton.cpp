#include "gui/app/BmpButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "gui/res/Art.h"

namespace orvane {

PageMode HalfUnder(int x, int width, PageMode previous) {
  // Halving rounded up: on a 275-pixel button x = 137 is the left half, 138 the right.
  if (x < (width + 1) / 2) return PageMode::Chart;
  if (x < width) return PageMode::Model;
  return previous;
}

CBmpButton::CBmpButton(WindowState& window, const LanguageState& language, QWidget* parent)
    : QPushButton(parent), window_(window), language_(language), current_(&page0_) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void CBmpButton::RefreshSelectorBitmaps() {
  const Language language = language_.languageIndex;
  const QSize size = this->size();
  const qreal dpr = devicePixelRatioF();
  // Drawn for the button's own size and the screen's scale, once per size.
  if (size == drawnSize_ && dpr == drawnRatio_ && language == drawnLanguage_ && !page0_.isNull()) return;
  page0_ = SelectorStrip(0, language, size, dpr);
  page1_ = SelectorStrip(1, language, size, dpr);
  leftMask_ = SelectorMask(0, size, dpr);
  rightMask_ = SelectorMask(1, size, dpr);
  drawnSize_ = size;
  drawnRatio_ = dpr;
  drawnLanguage_ = language;
  ++pictures_;
  update();
}

void CBmpButton::paintEvent(QPaintEvent*) {
  if (devicePixelRatioF() != drawnRatio_) RefreshSelectorBitmaps();  // moved to another screen
  current_ = window_.pageMode == PageMode::Chart ? &page0_ : &page1_;
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(QPoint(0, 0), *current_);
  if (!isDown() && hover_) {
    // Multiplying by the mask (bitwise AND) darkens the hovered half slightly.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(QPoint(0, 0), window_.hoverHalf == PageMode::Chart ? leftMask_ : rightMask_);
  }
  if (hasFocus()) {
    // The keyboard's place: a dotted frame around the shown page's tab.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(0xf0, 0xa0, 0x30), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    const int half = width() / 2;
    const QRect tab = window_.pageMode == PageMode::Chart ? QRect(0, 0, half, height())
                                                        : QRect(half, 0, width() - half, height());
    p.drawRect(tab.adjusted(0, 0, -1, -1));
  }
}

void CBmpButton::keyPressEvent(QKeyEvent* event) {
  // Left and right choose the tab as a click on that half would.
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    window_.hoverHalf = event->key() == Qt::Key_Left ? PageMode::Chart : PageMode::Model;
    click();
    update();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void CBmpButton::mouseMoveEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  window_.hoverHalf = HalfUnder(x, width(), window_.hoverHalf);
  hover_ = true;
  update();
  QPushButton::mouseMoveEvent(event);
}

void CBmpButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QPushButton::leaveEvent(event);
}

}  // namespace orvane
