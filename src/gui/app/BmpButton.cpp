#include "gui/app/BmpButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "gui/res/Art.h"

namespace orvane {

namespace {

// The picture shrunk (or stretched) into the top-left of a canvas of its own size, so the
// scaled image is never larger than the strip.
QImage ScaledStrip(int id, QSize button) {
  const QImage source = LoadBitmap(id);
  QImage canvas(source.size(), QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint(0, 0), button.boundedTo(source.size()).expandedTo(QSize(1, 1))),
              source);
  return canvas;
}

}  // namespace

PageMode HalfUnder(int x, int width, PageMode previous) {
  // Halving rounded up: on a 275-pixel button x = 137 is the left half, 138 the right.
  if (x < (width + 1) / 2) return PageMode::Chart;
  if (x < width) return PageMode::Model;
  return previous;
}

CBmpButton::CBmpButton(AppState& state, QWidget* parent)
    : QPushButton(parent), state_(state), current_(&page0_) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void CBmpButton::RefreshSelectorBitmaps() {
  const bool chinese = state_.languageIndex == Language::Chinese;
  const QSize size = this->size();
  page0_ = ScaledStrip(chinese ? IDB_SELECTOR_CH_LEFT : IDB_SELECTOR_EN_LEFT, size);
  page1_ = ScaledStrip(chinese ? IDB_SELECTOR_CH_RIGHT : IDB_SELECTOR_EN_RIGHT, size);
  leftMask_ = ScaledStrip(IDB_SELECTOR_MASK_LEFT, size);
  rightMask_ = ScaledStrip(IDB_SELECTOR_MASK_RIGHT, size);
  update();
}

void CBmpButton::paintEvent(QPaintEvent*) {
  current_ = state_.pageMode == PageMode::Chart ? &page0_ : &page1_;
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(QPoint(0, 0), *current_);
  if (!isDown() && hover_) {
    // Multiplying by the mask (bitwise AND) darkens the hovered half slightly.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(QPoint(0, 0), state_.hoverHalf == PageMode::Chart ? leftMask_ : rightMask_);
  }
  if (hasFocus()) {
    // The keyboard's place: a dotted frame around the shown page's tab.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(0xf0, 0xa0, 0x30), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    const int half = width() / 2;
    const QRect tab = state_.pageMode == PageMode::Chart ? QRect(0, 0, half, height())
                                                        : QRect(half, 0, width() - half, height());
    p.drawRect(tab.adjusted(0, 0, -1, -1));
  }
}

void CBmpButton::keyPressEvent(QKeyEvent* event) {
  // Left and right choose the tab as a click on that half would.
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    state_.hoverHalf = event->key() == Qt::Key_Left ? PageMode::Chart : PageMode::Model;
    click();
    update();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void CBmpButton::mouseMoveEvent(QMouseEvent* event) {
  state_.hoverHalf = HalfUnder(static_cast<int>(event->position().x()), width(), state_.hoverHalf);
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
