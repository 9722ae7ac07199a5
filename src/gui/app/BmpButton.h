#pragma once
// The page selector (control 1035): a two-tab strip drawn from bitmaps. The tab of the shown
// page is active and the half under the mouse is shaded; the button only tracks which half
// the mouse is over — the main window takes that half as the new page on a click.

#include <QImage>
#include <QPushButton>

#include "core/settings/Language.h"
#include "core/window/WindowState.h"

namespace orvane {

class CBmpButton final : public QPushButton {
  Q_OBJECT
 public:
  /// The button shows `window`'s page and tracks its hover half; its captions follow
  /// `language`.
  CBmpButton(WindowState& window, const LanguageState& language, QWidget* parent = nullptr);

  /// Draws the images for the button's current size, scale and language, unless they are
  /// drawn for them already.
  void RefreshSelectorBitmaps();
  bool IsHovering() const { return hover_; }
  /// The strip of the page shown, as drawn; how many times the images were drawn.
  const QImage& Picture() const { return window_.pageMode == PageMode::Chart ? page0_ : page1_; }
  int PictureCount() const { return pictures_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  WindowState& window_;
  const LanguageState& language_;
  bool hover_ = false;
  const QImage* current_;
  QImage leftMask_, page0_, rightMask_, page1_;
  QSize drawnSize_;
  qreal drawnRatio_ = 0;
  Language drawnLanguage_ = Language::English;
  int pictures_ = 0;
};

/// Which half of a button `width` pixels wide the point x lies over: the left one is the
/// chart's, the right one the model page's; `previous` when x is beyond the button.
PageMode HalfUnder(int x, int width, PageMode previous);

}  // namespace orvane
