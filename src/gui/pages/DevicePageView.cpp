#include "gui/pages/DevicePageView.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QPushButton>

#include "core/pages/PageIds.h"
#include "gui/base/DialogUnits.h"
#include "gui/res/DialogBuilder.h"

namespace orvane {

namespace {

constexpr int kValueCellHeightPx = 18;

QString FamiliesCss(const QFont& font) {
  QStringList quoted;
  for (const QString& family : font.families()) quoted << QLatin1Char('"') + family + QLatin1Char('"');
  return quoted.join(QStringLiteral(", "));
}

// The page's look as a style sheet of its own, so that it holds under the skin and whenever
// the skin is applied: every control in the template font, the listed ones in the heavy
// value font; static texts black and the values blue, on the page's white. Group boxes,
// radios and buttons keep the style's (or the skin's) own look.
QString PageStyle(const QFont& templateFont, const QFont& valueFont) {
  return QStringLiteral(
             "QWidget { font-family: %1; font-size: %2px; }"
             "QLabel { color: black; background: transparent; }"
             "*[pageValueFont=\"true\"] { font-family: %3; font-size: %4px; font-weight: %5; }"
             "QLabel[pageValue=\"true\"] { color: rgb(%6, %7, %8); }"
             "QLabel[pageValue=\"true\"][notLive=\"true\"] { color: rgb(185, 190, 225); }")
      .arg(FamiliesCss(templateFont))
      .arg(templateFont.pixelSize())
      .arg(FamiliesCss(valueFont))
      .arg(valueFont.pixelSize())
      .arg(valueFont.weight())
      .arg(kPageValueColour.red())
      .arg(kPageValueColour.green())
      .arg(kPageValueColour.blue());
}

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
  for (int id : valueFontIds) {
    if (QWidget* w = Host().Control(id)) w->setProperty("pageValueFont", true);
  }
  for (int id : valueIds) {
    if (QWidget* w = Host().Control(id)) w->setProperty("pageValue", true);
  }
  // After the properties it selects on.
  setStyleSheet(PageStyle(TemplateFont(template_.fontFamily, template_.pointSize), valueFont_));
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
  if (auto* check = qobject_cast<QAbstractButton*>(Host().Control(pageids::kHeadingCheck)))
    connect(check, &QAbstractButton::clicked, this, &CDevicePageView::HeadingCheckRequested);
  logic.RegisterLayout(layout_);
  layout_.Attach(&layoutWindow_);
  layout_.Apply(layoutWindow_.WindowRect());
}

void CDevicePageView::resizeEvent(QResizeEvent* event) {
  CPageWindow::resizeEvent(event);
  layout_.Apply(layoutWindow_.WindowRectInClient());
}

void CDevicePageView::SetLive(bool live) {
  for (int id : {pageids::kRollValue, pageids::kPitchValue, pageids::kYawValue}) {
    QWidget* value = Host().Control(id);
    if (!value || value->property("notLive").toBool() == !live) continue;
    value->setProperty("notLive", !live);
    value->style()->unpolish(value);
    value->style()->polish(value);
  }
}

}  // namespace orvane
