/*
 * Stores a fixed table of registered controls and moves them when the page is resized. Attach
 * records each control's rectangle and takes a reference size equal to the controls' extent. Apply
 * compares a new page rectangle with that reference, moves each item's edges in doubles by its
 * anchor flags, and sends one batch of integer moves. It then makes the new rectangle the
 * reference, so each Apply acts only on the change since the last one. Calls go AddItem, then
 * Attach, then Apply.
 */
#include "core/pages/ChildLayout.h"

#include <algorithm>

namespace orvane {

namespace {

// These masks pick out one axis's pair of flags, which MoveHorizontally and MoveVertically switch
// on.
constexpr int kHorizontalBits = LAYOUT_ANCHOR_LEFT | LAYOUT_ANCHOR_RIGHT;
constexpr int kVerticalBits = LAYOUT_ANCHOR_TOP | LAYOUT_ANCHOR_BOTTOM;

// Bits of the change record: which edges of the page moved.
constexpr int kLeftChanged = 0x40, kTopChanged = 0x10, kRightChanged = 0x80, kBottomChanged = 0x20;

}  // namespace

bool CChildLayout::AddItem(int id, int flags) {
  // Once 256 controls are registered, further registrations are dropped.
  if (count_ >= kMaxItems) return false;
  LayoutItem& item = items_[static_cast<std::size_t>(count_++)];
  // The slot is cleared because it may be reused after Attach(nullptr) resets the count; this
  // keeps old edges and found flags from carrying over.
  item = LayoutItem{};
  item.id = id;
  item.flags = flags;
  return true;
}

void CChildLayout::Attach(CLayoutWindow* window) {
  // Only the count is reset; window_, the reference rectangle and attached_ keep their values.
  if (!window) {
    count_ = 0;
    return;
  }
  window_ = window;
  refRect_ = window->WindowRect();
  newRect_ = refRect_;
  clientRect_ = window->ClientRect();

  // Example: the controls' furthest right edge is 412 and bottom is 300, and the page is at left
  // 100, top 50. The reference then becomes right 512, bottom 350, before the frame is added.
  double maxRight = 0, maxBottom = 0;
  for (int i = 0; i < count_; ++i) {
    LayoutItem& item = items_[static_cast<std::size_t>(i)];
    const auto rect = window->ChildRect(item.id);
    // An item the page lacks keeps found false, and Apply skips it.
    item.found = rect.has_value();
    if (!rect) continue;
    item.left = rect->left;
    item.top = rect->top;
    item.right = rect->right;
    item.bottom = rect->bottom;
    maxRight = std::max(maxRight, item.right);
    maxBottom = std::max(maxBottom, item.bottom);
  }
  // The reference is the extent of the registered controls, not the page's own size.
  refRect_.right = refRect_.left + static_cast<int>(maxRight);
  refRect_.bottom = refRect_.top + static_cast<int>(maxBottom);
  refRect_ = window->WithFrame(refRect_);
  // The client rectangle is sized to the reference, so it grows by the same dx and dy as the page.
  clientRect_.right = clientRect_.left + refRect_.Width();
  clientRect_.bottom = clientRect_.top + refRect_.Height();
  attached_ = true;
}

// The change bits record which edges moved, and dx, dy record only the change in size. A reference
// 400 wide and a rect 460 wide give dx 60.
void CChildLayout::ComputeChange(const LayoutRect& rect) {
  newRect_ = rect;
  change_ = 0;
  if (rect.left != refRect_.left) change_ |= kLeftChanged;
  if (rect.top != refRect_.top) change_ |= kTopChanged;
  if (rect.right != refRect_.right) change_ |= kRightChanged;
  if (rect.bottom != refRect_.bottom) change_ |= kBottomChanged;
  dx_ = rect.Width() - refRect_.Width();
  dy_ = rect.Height() - refRect_.Height();
  // clientRect_ grows by each call's dx and dy.
  clientRect_.right += dx_;
  clientRect_.bottom += dy_;
}

// Returns whether the item moved. With a width change of 60, a right anchor shifts the control by
// 60, both anchors stretch its right edge by 60, and no anchor shifts it by 30 while keeping its
// width.
bool CChildLayout::MoveHorizontally(LayoutItem& item, int dx) {
  const double width = item.right - item.left;
  switch (item.flags & kHorizontalBits) {
    case LAYOUT_ANCHOR_LEFT:
      return false;
    case LAYOUT_ANCHOR_RIGHT:
      item.left += dx;
      item.right = item.left + width;
      break;
    case kHorizontalBits:
      item.right += dx;
      break;
    default:  // neither: keep the place relative to the middle
      // Half moves accumulate in doubles. Two changes of 1 give 0.5 and then 1.0, so the control
      // moves one pixel on the second pass instead of never.
      item.left += dx * 0.5;
      item.right = item.left + width;
      break;
  }
  return true;
}

// Same rules as MoveHorizontally, for top and bottom, with the height kept.
bool CChildLayout::MoveVertically(LayoutItem& item, int dy) {
  const double height = item.bottom - item.top;
  switch (item.flags & kVerticalBits) {
    case LAYOUT_ANCHOR_TOP:
      return false;
    case LAYOUT_ANCHOR_BOTTOM:
      item.top += dy;
      item.bottom = item.top + height;
      break;
    case kVerticalBits:
      item.bottom += dy;
      break;
    default:
      item.top += dy * 0.5;
      item.bottom = item.top + height;
      break;
  }
  return true;
}

void CChildLayout::Apply(const std::optional<LayoutRect>& rect) {
  if (!rect && !window_) return;
  ComputeChange(rect ? *rect : window_->WindowRect());
  // An axis moves only when one of its edges changed and its size changed. Dragging the page
  // without resizing it moves nothing.
  const bool horizontal = (change_ & (kLeftChanged | kRightChanged)) != 0 && dx_ != 0;
  const bool vertical = (change_ & (kTopChanged | kBottomChanged)) != 0 && dy_ != 0;

  std::vector<ChildMove> moves;
  moves.reserve(static_cast<std::size_t>(count_));
  for (int i = 0; i < count_; ++i) {
    LayoutItem& item = items_[static_cast<std::size_t>(i)];
    if (!item.found) continue;
    bool moved = false;
    // Both axes are combined, so an item that moves on either axis gives one entry with all its
    // current edges.
    if (horizontal) moved |= MoveHorizontally(item, dx_);
    if (vertical) moved |= MoveVertically(item, dy_);
    if (!moved) continue;
    // The doubles are truncated toward zero here; the stored edges keep their fractions.
    moves.push_back(ChildMove{item.id, static_cast<int>(item.left), static_cast<int>(item.top),
                              static_cast<int>(item.right - item.left),
                              static_cast<int>(item.bottom - item.top)});
  }
  // Without a window, the item edges are still updated but no move is sent.
  if (window_ && !moves.empty()) window_->MoveChildren(moves);
  // The new rectangle becomes the reference, so the next dx and dy are relative to this pass.
  refRect_ = newRect_;
}

}  // namespace orvane
