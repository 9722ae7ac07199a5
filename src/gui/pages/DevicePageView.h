#pragma once
// What the three device page views share: the template built into white child widgets, the
// heavy value font and the value colour, clicks forwarded to the page logic, and the
// proportional layout applied once at creation and again on every size change.

#include <QColor>
#include <QFont>

#include <initializer_list>

#include "core/pages/ChildLayout.h"
#include "core/pages/DevicePage.h"
#include "core/runtime/EventLoop.h"
#include "core/settings/StringTable.h"
#include "gui/base/PageWindow.h"
#include "gui/pages/PageLayoutWindow.h"
#include "gui/res/DialogTemplate.h"

namespace orvane {

/// What a device page works on; the main window owns all of it.
struct PageServices {
  const ExchangeState& exchange;  // the model, the reading and its texts
  const LanguageState& language;
  CPageOperations& ops;         // what the buttons do
  const CStringTable& strings;  // in the interface language; it also picks the template
  CEventLoop& loop;             // runs the page's timers
};

/// The heavy font of the attitude (and result) labels and values: "Times New Roman" with
/// Chinese glyphs from the Chinese face, a cell no more than 18 pixels high, weight 900.
QFont PageValueFont();
/// The colour of the value controls, RGB(44, 62, 210).
inline const QColor kPageValueColour(44, 62, 210);

class CDevicePageView : public CPageWindow {
  Q_OBJECT
 public:
  /// The page's logic; its handlers run on the page's own host.
  virtual CDevicePage& Logic() = 0;
  const CChildLayout& Layout() const { return layout_; }
  const QFont& ValueFont() const { return valueFont_; }
  /// Roll, pitch and yaw drawn faded while the reading is not live.
  void SetLive(bool live);

 signals:
  /// The page's heading-check button was pressed: the main window opens the check.
  void HeadingCheckRequested();

 protected:
  /// Builds `t` on a new page of the template's size.
  CDevicePageView(const DialogTemplate& t, CEventLoop& loop, QWidget* parent);
  static PageContext ContextFor(const PageServices& s, CDevicePageView& page) {
    return PageContext{s.exchange, s.language, s.ops, page.Host(), s.strings};
  }
  /// Called by the derived view once its logic exists: the logic's initialisation, the value
  /// font and colour, the clicks, then the layout registered, attached and applied with the
  /// page's window rectangle in screen coordinates.
  void Initialise(std::initializer_list<int> valueFontIds, std::initializer_list<int> valueIds);

  void resizeEvent(QResizeEvent* event) override;

 private:
  const DialogTemplate& template_;
  CPageLayoutWindow layoutWindow_;
  CChildLayout layout_;
  QFont valueFont_;
};

}  // namespace orvane
