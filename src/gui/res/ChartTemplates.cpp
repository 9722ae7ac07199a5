// Templates 101 (the chart page) and 104 (the page toolbar); the same in both languages.

#include "gui/res/ChartPageIds.h"
#include "gui/res/DialogTemplates.h"

namespace orvane {

const DialogTemplate& ChartPageTemplate() {
  static const DialogTemplate t{
      101, 375, 154, "", "MS Shell Dlg", 8,
      {{chartpage::kChartControl, ControlKind::Custom, "", 0, 0, 375, 154}}};
  return t;
}

const DialogTemplate& PageToolbarTemplate() {
  // No controls of its own: the toolbar is made in code.
  static const DialogTemplate t{104, 309, 66, "", "Microsoft Sans Serif", 10, {}};
  return t;
}

}  // namespace orvane
