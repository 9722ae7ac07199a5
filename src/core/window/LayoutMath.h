#pragma once
// The main window's proportional layout arithmetic, kept free of any toolkit so tests can
// call it directly.

#include "core/runtime/LayoutRect.h"

namespace orvane {

/// v·s computed in single precision, widened to double, plus 0.5, truncated toward zero.
inline int RoundScaled(int v, float s) {
  return static_cast<int>(static_cast<double>(static_cast<float>(v) * s) + 0.5);
}

/// All four edges scaled (sx horizontally, sy vertically).
inline LayoutRect ScaleRect(const LayoutRect& r, float sx, float sy) {
  return {RoundScaled(r.left, sx), RoundScaled(r.top, sy), RoundScaled(r.right, sx),
          RoundScaled(r.bottom, sy)};
}

/// Edges scaled but the height kept (buttons, lists and the path box of the upper band).
inline LayoutRect ScaleKeepHeight(const LayoutRect& r, float sx, float sy) {
  LayoutRect out{RoundScaled(r.left, sx), RoundScaled(r.top, sy), RoundScaled(r.right, sx), 0};
  out.bottom = out.top + r.Height();
  return out;
}

/// Edges scaled horizontally and the top; the height made equal to the new width (the dial).
inline LayoutRect ScaleSquare(const LayoutRect& r, float sx, float sy) {
  LayoutRect out{RoundScaled(r.left, sx), RoundScaled(r.top, sy), RoundScaled(r.right, sx), 0};
  out.bottom = out.top + out.Width();
  return out;
}

}  // namespace orvane
