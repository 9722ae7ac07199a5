#pragma once
// A rectangle as the window system gives it: right and bottom are one past the last pixel.

namespace orvane {

struct LayoutRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const LayoutRect&) const = default;
};

}  // namespace orvane
