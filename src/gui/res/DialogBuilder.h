#pragma once
// Turns a dialog template into child widgets of a window and registers them with the
// window's control host.

#include <QWidget>

#include <functional>
#include <map>

#include "gui/base/DialogUnits.h"
#include "gui/res/DialogTemplate.h"

namespace orvane {

class CQtControlHost;

/// Enter in the typed box `box` (an editable list) clicks `button` while it can be clicked.
void ClickOnEnter(QWidget* box, QWidget* button);

class CDialogBuilder {
 public:
  /// Makes the widgets of ControlKind::Custom controls (selector, dial, lamp, chart), and of
  /// any other control it wants to make itself; null leaves the control to the builder.
  using Factory = std::function<QWidget*(const ControlTemplate&, QWidget* parent)>;

  /// Builds every control of `t` on `window` (whose font becomes the template font) and
  /// registers each under its id. Returns the window's size in pixels.
  static QSize Build(QWidget* window, const DialogTemplate& t, CQtControlHost& host,
                     const Factory& factory = {});
  static CDialogUnits Units(const DialogTemplate& t);
};

}  // namespace orvane
