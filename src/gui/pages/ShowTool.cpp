/*
 * Builds the chart page's toolbar from drawn button images and keeps it in step with a chart
 * visibility record held elsewhere. CreateToolbar cuts the toolbar bitmap at two pixel ratios into
 * one icon per command, adds one action per command in kCommands order and stores each command id
 * in the action's data. A click passes the id to the handler, then re-reads the visibility to set
 * the pressed states. An event filter on each button catches its tooltip events and picks the text
 * from that same visibility at the moment of showing.
 */
#include "gui/pages/ShowTool.h"

#include <QAction>
#include <QHelpEvent>
#include <QLayout>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

#include "gui/res/Art.h"
#include "gui/res/DialogBuilder.h"
#include "gui/res/DialogTemplates.h"

namespace orvane {

namespace {

// Logical size of one button cell; the strip is cut in steps of this size times the pixel ratio,
// and the toolbar shows its icons at this size.
constexpr QSize kImageSize(18, 17);
constexpr const char* kCreateFailed = "Failed to create toolbar\n";

}  // namespace

bool ToolbarTooltip(int id, const ChartVisibility& v, const CStringTable& strings,
                    std::string& shared) {
  // Id 0 means the hovered widget carried no command, so the request is left unhandled.
  if (id == 0) return false;
  // pick gives the first text id while the item is shown and the second while it is hidden, so
  // each tooltip names what a click would do; for Pause, paused selects the resume text.
  auto pick = [](bool shown, int whenShown, int whenHidden) { return shown ? whenShown : whenHidden; };
  int text = 0;
  switch (id) {
    case ID_SAVE_PICTURE: text = IDS_GENERATE_PICTURE; break;
    case ID_TOGGLE_ABSCISSA_AXIS: text = pick(v.abscissaAxis, IDS_DISABLE_ABSCISSA, IDS_ENABLE_ABSCISSA); break;
    case ID_TOGGLE_ORDINATE_AXIS: text = pick(v.ordinateAxis, IDS_DISABLE_ORDINATE, IDS_ENABLE_ORDINATE); break;
    case ID_TOGGLE_ROLL: text = pick(v.roll, IDS_HIDE_ROLL, IDS_SHOW_ROLL); break;
    case ID_TOGGLE_PITCH: text = pick(v.pitch, IDS_HIDE_PITCH, IDS_SHOW_PITCH); break;
    case ID_TOGGLE_YAW: text = pick(v.yaw, IDS_HIDE_YAW, IDS_SHOW_YAW); break;
    case ID_TOGGLE_PAUSE: text = pick(v.paused, IDS_RESUME_CHART, IDS_PAUSE_CHART); break;
    default: break;  // another tool: the previous text stays
  }
  // Only a known command replaces the shared text; any other nonzero id still returns true and
  // keeps the old text.
  if (text != 0) shared = strings.Load(text);
  return true;
}

// Cuts one cell per entry of kCommands. At pixel ratio 2 a cell is 36 × 34, so seven commands need
// a strip at least 252 wide and 34 high; a smaller or null image gives an empty list.
std::vector<QImage> ToolbarButtonImages(const QImage& strip) {
  const int count = static_cast<int>(CShowTool::kCommands.size());
  const qreal dpr = strip.devicePixelRatio();
  const QSize cell = (QSizeF(kImageSize) * dpr).toSize();
  if (strip.width() < count * cell.width() || strip.height() < cell.height()) return {};
  std::vector<QImage> images;
  for (int i = 0; i < count; ++i) {
    QImage image = strip.copy(QRect(QPoint(i * cell.width(), 0), cell)).convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(dpr);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        // Any pixel whose colour bits are pure white becomes fully transparent, whatever its
        // alpha.
        if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu) line[x] = 0;
      }
    }
    images.push_back(std::move(image));
  }
  return images;
}

CShowTool::CShowTool(const ChartVisibility& visibility, Language language, CEventLoop& loop,
                     QWidget* parent)
    : CPageWindow(parent, loop), visibility_(visibility), strings_(language) {
  // The window is sized from the toolbar page template before the toolbar exists.
  resize(CDialogBuilder::Build(this, PageToolbarTemplate(), Host()));
  // On failure bar_ stays null and this warning is the only sign of it.
  if (!CreateToolbar()) Host().Prompt(kCreateFailed, "Orvane", PromptIcon::Warning);
}

bool CShowTool::CreateToolbar() {
  // Each image drawn for ordinary and for doubled screens; the icon picks what the screen needs.
  const std::vector<QImage> images = ToolbarButtonImages(LoadBitmap(IDB_TOOLBAR));
  const std::vector<QImage> doubled = ToolbarButtonImages(LoadBitmap(IDB_TOOLBAR, 2));
  // Both strips must give a full set of equal length, because the icons below are paired by index.
  if (images.empty() || doubled.size() != images.size()) return false;
  bar_ = new QToolBar(this);
  bar_->setObjectName(QStringLiteral("ctl%1").arg(kToolbarId));
  bar_->setMovable(false);
  bar_->setIconSize(kImageSize);
  bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar_->setContentsMargins(0, 0, 0, 0);
  bar_->layout()->setContentsMargins(0, 0, 0, 0);
  // Seven buttons fit the Chinese window, whose dialog units are smaller.
  bar_->layout()->setSpacing(0);
  bar_->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; } "
                                     "QToolButton { padding: 1px; }"));
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    const int id = kCommands[i];
    QIcon icon(QPixmap::fromImage(images[i]));
    icon.addPixmap(QPixmap::fromImage(doubled[i]));
    QAction* action = bar_->addAction(icon, QString());
    // The command id is stored in the action's data; the tooltip filter and ShowStates read it
    // back from there.
    action->setData(id);
    // The five switches look pressed while their item is shown, Pause while it holds.
    action->setCheckable(id != ID_SAVE_PICTURE);
    // Qt flips a checkable action on the click itself; ShowStates then resets every switch to the
    // visibility the handler left, so a click the handler ignores does not leave a button looking
    // pressed.
    connect(action, &QAction::triggered, this, [this, id] {
      if (handler_) handler_(id);
      ShowStates();
    });
    QWidget* button = bar_->widgetForAction(action);
    // Reached by Tab; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    // Routes this button's tooltip events to eventFilter.
    button->installEventFilter(this);
  }
  Host().Register(kToolbarId, bar_);
  ShowStates();
  PlaceBar();
  bar_->show();
  return true;
}

std::vector<QWidget*> CShowTool::Buttons() const {
  std::vector<QWidget*> buttons;
  if (bar_)
    for (QAction* action : bar_->actions()) buttons.push_back(bar_->widgetForAction(action));
  return buttons;
}

bool CShowTool::eventFilter(QObject* watched, QEvent* event) {
  // Every event other than a tooltip goes to the base window's filter unchanged.
  if (event->type() != QEvent::ToolTip) return CPageWindow::eventFilter(watched, event);
  auto* button = qobject_cast<QToolButton*>(watched);
  const QAction* action = button ? button->defaultAction() : nullptr;
  const int id = action ? action->data().toInt() : 0;
  // False lets Qt handle the tooltip itself when no command id was found.
  if (!ToolbarTooltip(id, visibility_, strings_, tooltip_)) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  QToolTip::showText(help->globalPos(), QString::fromStdString(tooltip_), button);
  // True stops Qt from showing a tooltip of its own as well.
  return true;
}

void CShowTool::resizeEvent(QResizeEvent* event) {
  CPageWindow::resizeEvent(event);
  // bar_ is null when creation failed, and resizing then only resizes the window.
  if (bar_) PlaceBar();
}

bool CShowTool::IsItemShown(int id) const {
  const ChartVisibility& v = visibility_;
  switch (id) {
    case ID_TOGGLE_ABSCISSA_AXIS: return v.abscissaAxis;
    case ID_TOGGLE_ORDINATE_AXIS: return v.ordinateAxis;
    case ID_TOGGLE_ROLL: return v.roll;
    case ID_TOGGLE_PITCH: return v.pitch;
    case ID_TOGGLE_YAW: return v.yaw;
    case ID_TOGGLE_PAUSE: return v.paused;
    default: return false;
  }
}

void CShowTool::ShowStates() {
  // Only checkable actions are touched, so the picture button never looks pressed.
  for (QAction* action : bar_->actions())
    if (action->isCheckable()) action->setChecked(IsItemShown(action->data().toInt()));
}

void CShowTool::PlaceBar() {
  // Along the top, no higher than the toolbar's own window.
  bar_->setGeometry(0, 0, width(), std::min(height(), bar_->sizeHint().height()));
}

}  // namespace orvane
