#pragma once
// Measures, with the fonts a widget really draws with, whether its text is shown whole, and
// whether sibling controls lie over each other. Shared by the window walkers.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

#include <vector>

namespace orvane::test {

/// A control that shortens its text on purpose (with "…") and carries the whole of it as its
/// tooltip says so with this property.
inline bool ElidesByDesign(const QWidget* w) { return w->property("elidedText").toBool(); }

/// The room a closed list has for its text.
inline int ComboTextRoom(QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
             .width() - 4;  // the label's inset
}

/// What is wrong with the text of `w` as shown now; empty when it is shown whole (or the
/// control has no text of its own).
inline QString TextProblem(QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  auto tooWide = [](const QString& text, int need, int room) {
    return QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(need).arg(room);
  };
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text().trimmed().isEmpty() || label->property("helpMark").toBool()) return {};
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    if (label->wordWrap()) {
      const int need = label->heightForWidth(label->width());
      return need <= label->height() ? QString() : tooWide(label->text(), need, label->height()) + " high";
    }
    const int need = fm.horizontalAdvance(label->text());
    return need <= room.width() ? QString() : tooWide(label->text(), need, room.width());
  }
  if (auto* radio = qobject_cast<QRadioButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(radio);
    option.text = radio->text();
    const QRect room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    const int need = fm.horizontalAdvance(radio->text());
    return need <= room.width() ? QString() : tooWide(radio->text(), need, room.width());
  }
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    if (button->text().isEmpty()) return {};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int need = fm.horizontalAdvance(button->text());
    return need <= room.width() ? QString() : tooWide(button->text(), need, room.width());
  }
  if (auto* group = qobject_cast<QGroupBox*>(w)) {
    const int need = fm.horizontalAdvance(group->title()) + 2 * fm.averageCharWidth();
    return need <= group->width() ? QString() : tooWide(group->title(), need, group->width());
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Whatever entry the user picks is shown whole, unless the list elides by design.
    if (ElidesByDesign(combo)) return {};
    const int room = ComboTextRoom(combo);
    for (int i = 0; i < combo->count(); ++i) {
      const int need = fm.horizontalAdvance(combo->itemText(i));
      if (need > room) return tooWide(combo->itemText(i), need, room);
    }
    return {};
  }
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (ElidesByDesign(edit)) return {};
    const int need = fm.horizontalAdvance(edit->text());
    QStyleOptionFrame option;
    option.initFrom(edit);
    const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                           .adjusted(2, 0, -2, 0);  // the edit's own text margin
    return need <= room.width() ? QString() : tooWide(edit->text(), need, room.width());
  }
  return {};
}

/// Whether two sibling rectangles lie over each other by more than a shared pixel line.
inline bool Overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return !both.isEmpty() && std::min(both.width(), both.height()) > 1;
}

/// Problems among the shown direct children of `parent`: texts cut off, and controls over
/// each other. A group box frames the controls wholly inside it (not an overlap) but must
/// not cut through one; placeholders only mark where an embedded window goes.
inline QStringList CheckChildren(QWidget* parent, const QString& where) {
  QStringList problems;
  std::vector<QWidget*> shown;
  for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isHidden() || w->isWindow() || w->property("placeholder").toBool()) continue;
    shown.push_back(w);
  }
  auto name = [](const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    QWidget* w = shown[i];
    if (const QString p = TextProblem(w); !p.isEmpty()) problems << where + " " + name(w) + ": " + p;
    if (!parent->rect().contains(w->geometry()))
      problems << where + " " + name(w) + " reaches outside its window";
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      QWidget* o = shown[j];
      const bool wGroup = qobject_cast<QGroupBox*>(w) != nullptr;
      const bool oGroup = qobject_cast<QGroupBox*>(o) != nullptr;
      // Edges rounded to pixels one by one may leave an inner frame a pixel beyond its outer one.
      if (wGroup && w->geometry().contains(o->geometry().adjusted(1, 1, -1, -1))) continue;
      if (oGroup && o->geometry().contains(w->geometry().adjusted(1, 1, -1, -1))) continue;
      if (Overlap(w->geometry(), o->geometry()))
        problems << where + " " + name(w) + " overlaps " + name(o);
    }
  }
  return problems;
}

}  // namespace orvane::test
