#pragma once
// The main window's proportional layout: every child keeps its place in proportion to the
// client area, the upper band's single-line controls keep their height, the dial stays
// square, and the pages, the toolbar and the 3D view fill their placeholders.

#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/window/LayoutMath.h"

namespace orvane {

class CQtControlHost;

class CMainLayout {
 public:
  struct Embedded {
    std::vector<QWidget*> pages;  // fill placeholder 1019
    QWidget* toolbar = nullptr;   // fills placeholder 1023
    QWidget* view3D = nullptr;    // fills placeholder 1020
  };

  CMainLayout(QWidget* window, CQtControlHost& host) : window_(window), host_(host) {}

  /// Remembers the client size, the lamp and dial rectangles (initialisation).
  void Capture(const Embedded& embedded);
  /// Lays the children out for the window's current client size; `refreshSelector` runs
  /// after the pages have been placed (the selector's images follow its new size).
  void OnSize(const std::function<void()>& refreshSelector);

  QRect LinkArea() const { return linkArea_; }
  QSize LastClientSize() const { return lastClient_; }

 private:
  QWidget* window_;
  CQtControlHost& host_;
  Embedded embedded_;
  QSize lastClient_;
  LayoutRect lampRect_, dialRect_;
  QRect linkArea_;
};

LayoutRect ToLayout(const QRect& r);
QRect ToQRect(const LayoutRect& r);

}  // namespace orvane
