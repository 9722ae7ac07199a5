#include "gui/app/WindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QToolTip>

#include <algorithm>

#include "core/window/MainWindowIds.h"
#include "gui/base/QtControlHost.h"

namespace orvane {

using namespace mainwnd;

const std::vector<BandPanel>& BandPanels() {
  // Row by row, left to right, as the panels are read; each box before its Set button.
  static const std::vector<BandPanel> panels = {
      {kPortHelp, {kComList, kParityList, kBaudList, kOpenClose}},
      {kModelHelp, {kModelList, kOutputModeList, kProtocolList, kAddrBox, kStartStop}},
      {kDeviceSettingsHelp,
       {kNewAddressBox, kAddressSet, kModuleBaudList, kBaudSet, kFrequencyList, kFrequencySet,
        kDeclinationBox, kDeclinationSet}},
      {kRecordingHelp, {kRecordPathBox, kBrowse, kRecordStartStop}},
      {0, {kLanguageChinese, kLanguageEnglish}},
  };
  return panels;
}

CWindowKeys::CWindowKeys(Pieces pieces) : QObject(pieces.window), p_(std::move(pieces)) {
  ChainTabStops();
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ClickButton(kOpenClose); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ClickButton(kRecordStartStop); });
  // The picture of the chart the user sees: while a settings page hides it, nothing.
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
    if (p_.toolbar->isVisible()) p_.savePicture();
  });
  AddShortcut(QKeySequence(Qt::Key_F1), [this] { ShowFocusedHelp(); });
}

void CWindowKeys::ChainTabStops() {
  std::vector<QWidget*> stops;
  for (const BandPanel& panel : BandPanels())
    for (int id : panel.controls) stops.push_back(p_.host.Control(id));
  stops.push_back(p_.selector);
  // Each page keeps its own order (its template's, row by row); hidden ones are passed over.
  // A radio takes Tab only while it is the checked one of its group, so every radio is placed.
  for (QWidget* page : p_.pages)
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (control->focusPolicy() != Qt::NoFocus) stops.push_back(control);
  stops.insert(stops.end(), p_.toolbarButtons.begin(), p_.toolbarButtons.end());
  stops.push_back(p_.host.Control(kTrafficBox));
  for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void CWindowKeys::AddShortcut(const QKeySequence& keys, std::function<void()> action) {
  auto* shortcut = new QShortcut(keys, p_.window);
  connect(shortcut, &QShortcut::activated, this, std::move(action));
}

void CWindowKeys::ClickButton(int id) {
  // As a click would: not while the button is disabled.
  if (auto* button = qobject_cast<QAbstractButton*>(p_.host.Control(id)); button && button->isEnabled())
    button->click();
}

int CWindowKeys::HelpMarkOf(const QWidget* widget) const {
  for (const QWidget* w = widget; w && w != p_.window; w = w->parentWidget()) {
    for (const BandPanel& panel : BandPanels())
      for (int id : panel.controls)
        if (p_.host.Control(id) == w) return panel.helpMark;
    if (w == p_.selector || std::find(p_.pages.begin(), p_.pages.end(), w) != p_.pages.end())
      return kPagesHelp;
    if (w == p_.toolbar || w == p_.dial) return kAttitudeHelp;
    if (w == p_.view3D) return kView3DHelp;
    if (w == p_.host.Control(kTrafficBox)) return kTrafficHelp;
  }
  return 0;
}

void CWindowKeys::ShowFocusedHelp() {
  const int mark = HelpMarkOf(QApplication::focusWidget());
  QWidget* markWidget = mark != 0 ? p_.host.Control(mark) : nullptr;
  if (!markWidget) return;
  QToolTip::showText(markWidget->mapToGlobal(markWidget->rect().center()), markWidget->toolTip(), markWidget);
}

}  // namespace orvane
