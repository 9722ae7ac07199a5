/*
 * Keeps the whole path in whole_ and shows it cut on the left to the contents width less both text
 * margins. Show runs again on each new path, resize, font change or style change, since each
 * alters the room. Putting the cursor at 0 keeps the start of the shortened text in view.
 */
#include "gui/base/PathBox.h"

#include <QEvent>
#include <QStyleOptionFrame>

namespace orvane {

namespace {
// The line edit's own margin on each side of its text.
constexpr int kTextMarginPx = 2;
}  // namespace

CPathBox::CPathBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setProperty("elidedText", true);
}

void CPathBox::SetWholeText(const QString& path) {
  whole_ = path;
  setToolTip(path);
  Show();
}

void CPathBox::Show() {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const int room =
      style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width() - 2 * kTextMarginPx;
  setText(fontMetrics().elidedText(whole_, Qt::ElideLeft, room));
  setCursorPosition(0);
}

void CPathBox::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  Show();
}

void CPathBox::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Show();
}

}  // namespace orvane
