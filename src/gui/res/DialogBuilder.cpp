/*
 * Turns a DialogTemplate into positioned child widgets of a window. Build sets the template font
 * on the window and derives dialog units from it. For each control it asks the optional factory
 * first, then MakeWidget for the built-in kinds, and last a bare QWidget, so every numbered id is
 * still registered with the host. Combo boxes are clipped to a closed height, because the
 * template's height is the extent of the dropped list. ClickOnEnter adds a key filter so that
 * Enter in an editable list presses a chosen button.
 */
#include "gui/res/DialogBuilder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "gui/base/ElidingComboBox.h"
#include "gui/base/QtControlHost.h"

namespace orvane {

namespace {

// The closed height of a combo box follows its font, as on Windows; the template's height is
// the extent of the open list.
constexpr int kComboClosedHeightDlu = 12;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns null for Custom, which only a factory can make; Build then puts a plain widget in its
// place.
QWidget* MakeWidget(const ControlTemplate& c, QWidget* parent) {
  using K = ControlKind;
  switch (c.kind) {
    case K::Label:
    case K::LabelRight:
    case K::LabelCentreV:
    case K::LabelMultiLine: {
      auto* label = new QLabel(Q(c.text), parent);
      // Only LabelRight aligns right and only LabelCentreV centres vertically; the other label
      // kinds sit at the top left.
      Qt::Alignment align = c.kind == K::LabelRight ? Qt::AlignRight : Qt::AlignLeft;
      align |= c.kind == K::LabelCentreV ? Qt::AlignVCenter : Qt::AlignTop;
      label->setAlignment(align);
      label->setWordWrap(c.kind == K::LabelMultiLine);
      return label;
    }
    case K::HelpMark: {
      auto* mark = new QLabel(QStringLiteral("?"), parent);
      mark->setAlignment(Qt::AlignCenter);
      mark->setProperty("helpMark", true);
      return mark;
    }
    case K::Button:
      return new QPushButton(Q(c.text), parent);
    case K::DropList:
    case K::EditList: {
      auto* combo = new CElidingComboBox(parent);
      combo->setEditable(c.kind == K::EditList);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      return combo;
    }
    case K::Edit:
      return new QLineEdit(Q(c.text), parent);
    case K::MultiEdit: {
      auto* edit = new QPlainTextEdit(parent);
      edit->setReadOnly(true);
      // Nobody can undo in a box that only shows: each append would otherwise keep a copy.
      edit->setUndoRedoEnabled(false);
      edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      return edit;
    }
    case K::RadioGroup:  // sibling radios are exclusive among themselves
    case K::Radio:
      return new QRadioButton(Q(c.text), parent);
    case K::GroupBox:
      return new QGroupBox(Q(c.text), parent);
    case K::Progress: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      return bar;
    }
    // Mouse events pass through the frame to whatever lies beneath it.
    case K::Placeholder: {
      auto* frame = new QWidget(parent);
      frame->setAttribute(Qt::WA_TransparentForMouseEvents);
      frame->setProperty("placeholder", true);
      return frame;
    }
    case K::Custom:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

namespace {

// Takes Enter from a typed box, before the box or the window acts on it, and clicks a button.
class CEnterClicks final : public QObject {
 public:
  CEnterClicks(QObject* parent, QAbstractButton* button) : QObject(parent), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // Enter is consumed even when the button is hidden or disabled, so neither the box nor the
    // window sees it.
    if (button_ && button_->isVisible() && button_->isEnabled()) button_->click();
    return true;  // once: the line edit would hand it back to its list
  }

 private:
  // QPointer turns null if the button is destroyed, so the filter never clicks a deleted button.
  QPointer<QAbstractButton> button_;
};

}  // namespace

void ClickOnEnter(QWidget* box, QWidget* button) {
  auto* combo = qobject_cast<QComboBox*>(box);
  auto* push = qobject_cast<QAbstractButton*>(button);
  // Does nothing unless box is a combo with a line edit (an EditList) and button is an abstract
  // button.
  if (!combo || !combo->lineEdit() || !push) return;
  // The filter is parented to the combo and deleted with it; it sits on both the combo and its
  // line edit so it catches Enter whichever of them has the key.
  auto* filter = new CEnterClicks(combo, push);
  combo->installEventFilter(filter);
  combo->lineEdit()->installEventFilter(filter);
}

CDialogUnits CDialogBuilder::Units(const DialogTemplate& t) {
  return CDialogUnits(TemplateFont(t.fontFamily, t.pointSize));
}

QSize CDialogBuilder::Build(QWidget* window, const DialogTemplate& t, CQtControlHost& host,
                            const Factory& factory) {
  const QFont font = TemplateFont(t.fontFamily, t.pointSize);
  window->setFont(font);
  const CDialogUnits units(font);
  for (const ControlTemplate& c : t.controls) {
    QWidget* w = factory ? factory(c, window) : nullptr;
    if (!w && c.kind != ControlKind::Custom) w = MakeWidget(c, window);
    if (!w) w = new QWidget(window);  // keeps the id's place even without a factory
    int h = c.h;
    if (c.kind == ControlKind::DropList || c.kind == ControlKind::EditList)
      h = std::min(h, kComboClosedHeightDlu + 1);
    w->setGeometry(units.Rect(c.x, c.y, c.w, h));
    w->setVisible(c.visible);
    w->setEnabled(c.enabled);
    // Unnumbered controls are neither named nor registered, so the host can never look them up.
    if (c.id != kUnnumbered) {
      w->setObjectName(QStringLiteral("ctl%1").arg(c.id));
      host.Register(c.id, w);
    }
  }
  // Uses the same units as the controls, so the returned size matches their layout in pixels.
  return QSize(units.X(t.width), units.Y(t.height));
}

}  // namespace orvane
