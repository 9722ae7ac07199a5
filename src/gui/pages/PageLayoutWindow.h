#pragma once
// A page as the proportional layout sees it: the page widget's rectangles and its numbered
// children, moved together with one repaint.

#include "core/pages/ChildLayout.h"
#include "gui/base/QtControlHost.h"

namespace orvane {

class CPageLayoutWindow final : public CLayoutWindow {
 public:
  /// `page` is the window whose children `host` holds by id.
  CPageLayoutWindow(QWidget* page, const CQtControlHost& host) : page_(page), host_(host) {}

  LayoutRect WindowRect() const override;
  LayoutRect ClientRect() const override;
  std::optional<LayoutRect> ChildRect(int id) const override;
  void MoveChildren(const std::vector<ChildMove>& moves) override;

  /// The window rectangle converted to the page's client coordinates: what the page hands
  /// the layout on every size change.
  LayoutRect WindowRectInClient() const;

 private:
  QWidget* page_;
  const CQtControlHost& host_;
};

}  // namespace orvane
