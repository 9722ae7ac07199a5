/*
 * Shortens the closed box's text to fit its edit field when eliding is on, and makes the whole
 * entry the tooltip only when the shown text differs from it. ShownText measures against
 * FieldWidth, the style's edit-field width less an inset; paintEvent draws the box with that text
 * in place of the current one. The tooltip is refreshed on text change, on resize and when eliding
 * is switched. Editable boxes are never shortened.
 */
#include "gui/base/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace orvane {

namespace {
// What the style keeps free around the label inside the edit field.
constexpr int kLabelInsetPx = 4;
}  // namespace

CElidingComboBox::CElidingComboBox(QWidget* parent) : QComboBox(parent) {
  // The tooltip depends on the text, so it follows every change, whether made by the user or from
  // code.
  connect(this, &QComboBox::currentTextChanged, this, [this] { UpdateToolTip(); });
}

void CElidingComboBox::SetEliding(bool on) {
  eliding_ = on;
  setProperty("elidedText", on);
  UpdateToolTip();
  update();
}

int CElidingComboBox::FieldWidth() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() -
         kLabelInsetPx;
}

QString CElidingComboBox::ShownText() const {
  if (!eliding_ || isEditable()) return currentText();
  return fontMetrics().elidedText(currentText(), Qt::ElideRight, FieldWidth());
}

void CElidingComboBox::UpdateToolTip() {
  if (!eliding_) return;
  // An empty tooltip is set when the text fits, so a stale one never lingers.
  setToolTip(ShownText() == currentText() ? QString() : currentText());
}

void CElidingComboBox::showPopup() {
  emit PopupAboutToShow();
  QAbstractItemView* list = view();
  list->setTextElideMode(Qt::ElideNone);
  const int scrollBar = list->verticalScrollBar()->sizeHint().width();
  // The popup is at least the widest entry plus the scroll bar and the frame on both sides,
  // however narrow the closed box is.
  list->setMinimumWidth(list->sizeHintForColumn(0) + scrollBar + 2 * list->frameWidth());
  QComboBox::showPopup();
}

void CElidingComboBox::paintEvent(QPaintEvent* event) {
  if (!eliding_ || isEditable()) return QComboBox::paintEvent(event);
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText = ShownText();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void CElidingComboBox::resizeEvent(QResizeEvent* event) {
  QComboBox::resizeEvent(event);
  UpdateToolTip();
}

}  // namespace orvane
