#pragma once
// The main window's own state: which page it shows, which half of the page selector the
// mouse is over, its background and where recordings go. UI thread only.

#include <cstdint>
#include <string>

namespace orvane {

/// The main window's background bitmaps, one per interface language.
inline constexpr int IDB_BACKGROUND_CH = 167;
inline constexpr int IDB_BACKGROUND_EN = 168;

/// The two pages of the main window, in the order of the page selector's halves.
enum class PageMode : std::uint8_t { Chart, Model };

struct WindowState {
  int backgroundBitmap = IDB_BACKGROUND_CH;
  PageMode pageMode = PageMode::Chart;
  PageMode hoverHalf = PageMode::Chart;  // the page whose half of the selector is under the mouse
  std::string dataFolder;  // where recordings go (the PATH setting)
};

}  // namespace orvane
