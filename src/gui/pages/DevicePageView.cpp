#include "pages/DevicePageView.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

#include "res/DialogBuilder.h"
#include "res/DialogUnits.h"

namespace orvane {

namespace {

constexpr int kValueCellHeightPx = 18;
constexpr double kValueCharWidthPx = 10;

// The page's static texts are black and its values blue, whatever the skin gives labels;
// group boxes and radios keep the style's own look, black on the page's white.
const QString kPageStyle = QStringLiteral(
    "QLabel { color: black; background: transparent; }"
    "QLabel[pageValue=\"true\"] { color: rgb(%1, %2, %3); }")
                               .arg(kPageValueColour.red())
                               .arg(kPageValueColour.green())
                               .arg(kPageValueColour.blue());

}  // namespace

QFont PageValueFont() {
  QFont font;
  font.setFamilies({InstalledFamily("Times New Roman"), InstalledFamily("宋体")});
  font.setWeight(QFont::Black);
  // The largest size whose cell (ascent plus descent) is no higher than 18 pixels.
  int pixels = kValueCellHeightPx;
  do {
    font.setPixelSize(pixels--);
  } while (pixels > 1 && QFontMetrics(font).height() > kValueCellHeightPx);
  const double natural = QFontMetricsF(font).averageCharWidth();
  if (natural > 0) font.setStretch(static_cast<int>(std::lround(100 * kValueCharWidthPx / natural)));
  return font;
}

CDevicePageView::CDevicePageView(const DialogTemplate& t, CEventLoop& loop, QWidget* parent)
    : CPageWindow(parent, loop), template_(t), layoutWindow_(this, Host()), valueFont_(PageValueFont()) {
  resize(CDialogBuilder::Build(this, t, Host()));
}

void CDevicePageView::Initialise(std::initializer_list<int> valueFontIds,
                                 std::initializer_list<int> valueIds) {
  CDevicePage& logic = Logic();
  logic.Initialise();
  for (int id : valueIds) {
    if (QWidget* w = Host().Control(id)) w->setProperty("pageValue", true);
  }
  setStyleSheet(kPageStyle);  // after the properties it selects on
  // Under the skin, a page's own style sheet makes its children fall back to the
  // application's font: every control gets its font explicitly, after the sheet.
  const QFont templateFont = TemplateFont(template_.fontFamily, template_.pointSize);
  for (const ControlTemplate& c : template_.controls) {
    if (QWidget* w = Host().Control(c.id)) w->setFont(templateFont);
  }
  for (int id : valueFontIds) {
    if (QWidget* w = Host().Control(id)) w->setFont(valueFont_);
  }
  for (const ControlTemplate& c : template_.controls) {
    QWidget* w = Host().Control(c.id);
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
      // Frames only: a click on a control a group box overlaps reaches the control.
      group->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
      const int id = c.id;
      connect(button, &QAbstractButton::clicked, this, [this, id] { Logic().OnClick(id); });
    }
  }
  logic.RegisterLayout(layout_);
  layout_.Attach(&layoutWindow_);
  layout_.Apply(layoutWindow_.WindowRect());
}

void CDevicePageView::resizeEvent(QResizeEvent* event) {
  CPageWindow::resizeEvent(event);
  layout_.Apply(layoutWindow_.WindowRectInClient());
}

}  // namespace orvane
