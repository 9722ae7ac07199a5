#pragma once
// Proportional layout of a page's controls: registered group boxes stretch with the page's
// width, registered buttons and values move by half the width change so they keep their
// place in the middle of their group. Controls that are not registered never move.
//
// Edges are kept as doubles so that repeated half-pixel moves accumulate; they become
// integers (truncated toward zero) only when a control is moved.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/runtime/LayoutRect.h"

namespace orvane {

/// One control moved and sized by a layout pass, in the page's client coordinates.
struct ChildMove {
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ChildMove&) const = default;
};

/// The page as the layout sees it; the toolkit's page view implements it.
class CLayoutWindow {
 public:
  virtual ~CLayoutWindow() = default;
  /// The page's rectangle in screen coordinates.
  virtual LayoutRect WindowRect() const = 0;
  /// The page's client rectangle (left and top normally 0).
  virtual LayoutRect ClientRect() const = 0;
  /// The rectangle of child control `id` in the page's client coordinates; nullopt when
  /// the page has no such control.
  virtual std::optional<LayoutRect> ChildRect(int id) const = 0;
  /// `rect` widened by the frame a window of the page's style has. Pages are borderless.
  virtual LayoutRect WithFrame(const LayoutRect& rect) const { return rect; }
  /// Moves all the given children at once (one repaint), keeping their stacking order and
  /// without activating them.
  virtual void MoveChildren(const std::vector<ChildMove>& moves) = 0;
};

// Layout flags; each axis is decided by its own pair.
inline constexpr int LAYOUT_ANCHOR_TOP = 0x10;     // top edge stays
inline constexpr int LAYOUT_ANCHOR_BOTTOM = 0x20;  // bottom edge follows the page's bottom
inline constexpr int LAYOUT_ANCHOR_LEFT = 0x40;    // left edge stays
inline constexpr int LAYOUT_ANCHOR_RIGHT = 0x80;   // right edge follows the page's right
/// Top anchored, stretched with the page's width: the pages' group boxes.
inline constexpr int kLayoutStretch = LAYOUT_ANCHOR_TOP | LAYOUT_ANCHOR_LEFT | LAYOUT_ANCHOR_RIGHT;

/// A control a page registers, with its flags.
struct LayoutRegistration {
  int id;
  int flags;
};

class CChildLayout {
 public:
  static constexpr int kMaxItems = 256;

  struct LayoutItem {
    int id = 0;
    int flags = 0;
    double top = 0, left = 0, right = 0, bottom = 0;
    bool found = false;  // the page has the control; an item not found never moves
  };

  /// Registers a control before Attach. Ignored (false) once kMaxItems are registered.
  bool AddItem(int id, int flags);
  /// Binds the layout to the page and takes the reference: the extent of the registered
  /// controls, so the Apply that follows stretches and moves them into the page's margin.
  /// A null window only forgets the registered items.
  void Attach(CLayoutWindow* window);
  /// Measures the change of `rect` against the reference and moves the registered controls
  /// in one batch. Without a rect, the page's current window rectangle.
  void Apply(const std::optional<LayoutRect>& rect = std::nullopt);
  /// The first step of Apply: records `rect` and the change of size against the reference.
  void ComputeChange(const LayoutRect& rect);

  bool IsAttached() const { return attached_; }
  int Count() const { return count_; }
  const LayoutItem& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  int Change() const { return change_; }
  int Dx() const { return dx_; }
  int Dy() const { return dy_; }
  const LayoutRect& RefRect() const { return refRect_; }
  const LayoutRect& ClientRectRef() const { return clientRect_; }

 private:
  static bool MoveHorizontally(LayoutItem& item, int dx);
  static bool MoveVertically(LayoutItem& item, int dy);

  LayoutRect refRect_, newRect_, clientRect_;
  bool attached_ = false;
  int change_ = 0, dx_ = 0, dy_ = 0;
  CLayoutWindow* window_ = nullptr;
  int count_ = 0;
  std::array<LayoutItem, kMaxItems> items_{};
};

}  // namespace orvane
