#include "gui/pages/PageLayoutWindow.h"

namespace orvane {

namespace {
LayoutRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

LayoutRect CPageLayoutWindow::WindowRect() const {
  return FromQRect(QRect(page_->mapToGlobal(QPoint(0, 0)), page_->size()));
}

LayoutRect CPageLayoutWindow::ClientRect() const { return FromQRect(page_->rect()); }

std::optional<LayoutRect> CPageLayoutWindow::ChildRect(int id) const {
  const QWidget* child = host_.Control(id);
  if (!child || child->parentWidget() != page_) return std::nullopt;
  return FromQRect(child->geometry());
}

LayoutRect CPageLayoutWindow::WindowRectInClient() const {
  // A page has no frame: its window rectangle in its own coordinates is its client area.
  const QPoint origin = page_->mapFromGlobal(page_->mapToGlobal(QPoint(0, 0)));
  return FromQRect(QRect(origin, page_->size()));
}

void CPageLayoutWindow::MoveChildren(const std::vector<ChildMove>& moves) {
  if (moves.empty()) return;
  // One repaint for the whole batch.
  const bool updates = page_->updatesEnabled();
  page_->setUpdatesEnabled(false);
  for (const ChildMove& m : moves) {
    if (QWidget* child = host_.Control(m.id)) child->setGeometry(m.x, m.y, m.width, m.height);
  }
  page_->setUpdatesEnabled(updates);
  if (updates) page_->update();
}

}  // namespace orvane
