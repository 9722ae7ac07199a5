/*
 * Maps numeric control ids to Qt widgets and carries out the control calls on them: each looks the
 * id up in controls_ and acts only when the widget is of a type it handles. An unknown or
 * destroyed control gives nullptr, so getters return empty, -1, 0 or false and setters do nothing.
 * Prompts, folder choice and web addresses go first to replaceable handlers, and otherwise to
 * modal Qt dialogs parented to the window. Registration, lookup and the dialogs expect the UI
 * thread.
 */
#include "gui/base/QtControlHost.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QUrl>

#include "core/runtime/UiThreadCheck.h"
#include "gui/base/PathBox.h"

namespace orvane {

namespace {

// A function-local static shared by every host; while empty, Prompt falls through to the message
// box.
CQtControlHost::PromptHandler& DefaultPromptHandler() {
  static CQtControlHost::PromptHandler handler;
  return handler;
}

// Shared by every host in the same way; while empty, ChooseFolder opens the Qt folder dialog.
std::function<std::optional<std::string>(std::string_view)>& FolderChooser() {
  static std::function<std::optional<std::string>(std::string_view)> chooser;
  return chooser;
}

// The length is passed explicitly because a string_view need not end in a null character.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

CQtControlHost::CQtControlHost(QWidget* window, CEventLoop& loop)
    : CLoopControlHost(loop), window_(window) {}

void CQtControlHost::SetDefaultPromptHandler(PromptHandler handler) {
  DefaultPromptHandler() = std::move(handler);
}

void CQtControlHost::SetFolderChooser(
    std::function<std::optional<std::string>(std::string_view)> f) {
  FolderChooser() = std::move(f);
}

void CQtControlHost::Register(int id, QWidget* control) {
  ExpectUiThread(*this);
  // Registering an id again replaces the earlier widget; the QPointer becomes null when the widget
  // is destroyed.
  controls_[id] = control;
}

QWidget* CQtControlHost::Control(int id) const {
  ExpectUiThread(*this);
  auto it = controls_.find(id);
  // data() gives nullptr for a destroyed widget, so callers see it as unregistered.
  return it == controls_.end() ? nullptr : it->second.data();
}

std::string CQtControlHost::Text(int id) const {
  QWidget* w = Control(id);
  // The order matters: CPathBox is a QLineEdit, so it is tested first to return the whole path
  // rather than the shortened text shown.
  if (auto* combo = qobject_cast<QComboBox*>(w)) return S(combo->currentText());
  if (auto* path = qobject_cast<CPathBox*>(w)) return S(path->WholeText());
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return S(edit->text());
  if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return S(text->toPlainText());
  if (auto* label = qobject_cast<QLabel*>(w)) return S(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return S(button->text());
  if (auto* group = qobject_cast<QGroupBox*>(w)) return S(group->title());
  return {};
}

void CQtControlHost::SetText(int id, std::string_view text) {
  QWidget* w = Control(id);
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // For a fixed list, findText gives -1 when no entry matches, which clears the selection.
    if (combo->isEditable()) combo->setEditText(Q(text));
    else combo->setCurrentIndex(combo->findText(Q(text)));
  } else if (auto* path = qobject_cast<CPathBox*>(w)) {
    path->SetWholeText(Q(text));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(Q(text));
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->setPlainText(Q(text));
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(Q(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(Q(text));
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(Q(text));
  }
}

void CQtControlHost::AppendText(int id, std::string_view text) {
  auto* plain = qobject_cast<QPlainTextEdit*>(Control(id));
  if (!plain) return;
  // The cursor is moved to the end first so new text goes after the old, wherever the user
  // clicked.
  plain->moveCursor(QTextCursor::End);
  // The traffic lines carry CR LF; one paragraph break per line is what the user sees.
  QString chunk = Q(text);
  chunk.remove(QLatin1Char('\r'));
  plain->insertPlainText(chunk);
  plain->ensureCursorVisible();
}

std::size_t CQtControlHost::TextLength(int id) const {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(Control(id)))
    return static_cast<std::size_t>(std::max(0, plain->document()->characterCount() - 1));
  // For other controls this is the length in UTF-8 bytes of Text.
  return Text(id).size();
}

int CQtControlHost::Selected(int id) const {
  auto* combo = qobject_cast<QComboBox*>(Control(id));
  return combo ? combo->currentIndex() : -1;
}

void CQtControlHost::Select(int id, int index) {
  auto* combo = qobject_cast<QComboBox*>(Control(id));
  if (!combo) return;
  // An index outside 0..count-1 clears the selection instead of choosing an entry.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int CQtControlHost::AddItem(int id, std::string_view text) {
  auto* combo = qobject_cast<QComboBox*>(Control(id));
  if (!combo) return -1;
  // The typed text is saved first because resetting the index to -1 clears an editable box's text.
  // For example, an empty editable box with "COM" typed: adding "COM3" makes Qt select it and show
  // "COM3"; the reset and setEditText bring back "COM".
  const QString edit = combo->isEditable() ? combo->currentText() : QString();
  const int before = combo->currentIndex();
  combo->addItem(Q(text));
  // Adding to an empty Qt list selects the entry; a Windows list keeps no selection.
  if (before < 0) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(edit);
  }
  // The new entry is always added last, so its index is count - 1.
  return combo->count() - 1;
}

void CQtControlHost::Clear(int id) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(id))) combo->clear();
}

void CQtControlHost::SetItemTip(int id, int index, std::string_view tip) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(id)))
    combo->setItemData(index, Q(tip), Qt::ToolTipRole);
}

int CQtControlHost::ItemCount(int id) const {
  auto* combo = qobject_cast<QComboBox*>(Control(id));
  return combo ? combo->count() : 0;
}

void CQtControlHost::Show(int id, bool visible) {
  if (QWidget* w = Control(id)) w->setVisible(visible);
}

bool CQtControlHost::IsShown(int id) const {
  QWidget* w = Control(id);
  // isHidden reflects only the control's own flag, so a control on a hidden page still counts as
  // shown.
  return w && !w->isHidden();
}

void CQtControlHost::Enable(int id, bool enabled) {
  if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

bool CQtControlHost::IsEnabled(int id) const {
  QWidget* w = Control(id);
  // isEnabled is also false when a parent is disabled.
  return w && w->isEnabled();
}

void CQtControlHost::Check(int id, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  if (!button) return;
  // An exclusive radio cannot be unchecked directly; Windows lets the program do it.
  const bool exclusive = button->autoExclusive();
  if (!checked) button->setAutoExclusive(false);
  button->setChecked(checked);
  // The flag is restored afterwards, so the user's clicks stay exclusive; checking with it on
  // unchecks the sibling radios.
  button->setAutoExclusive(exclusive);
}

bool CQtControlHost::IsChecked(int id) const {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  return button && button->isChecked();
}

void CQtControlHost::SetRange(int id, int low, int high) {
  if (auto* bar = qobject_cast<QProgressBar*>(Control(id))) bar->setRange(low, high);
}

void CQtControlHost::SetPos(int id, int pos) {
  if (auto* bar = qobject_cast<QProgressBar*>(Control(id)))
    bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
}

int CQtControlHost::Pos(int id) const {
  auto* bar = qobject_cast<QProgressBar*>(Control(id));
  return bar ? bar->value() : 0;
}

void CQtControlHost::Prompt(std::string_view text, std::string_view caption, PromptIcon icon) {
  ExpectUiThread(*this);
  const std::string t(text), c(caption);
  // Handlers are tried in order: this host's own, then the shared default, then a message box.
  if (promptHandler_) return promptHandler_(t, c, icon);
  if (DefaultPromptHandler()) return DefaultPromptHandler()(t, c, icon);
  QMessageBox box(window_);
  box.setWindowTitle(Q(caption));
  box.setText(Q(text));
  switch (icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

bool CQtControlHost::Ask(std::string_view text, std::string_view caption) {
  ExpectUiThread(*this);
  QMessageBox box(window_);
  box.setWindowTitle(Q(caption));
  box.setText(Q(text));
  box.setIcon(QMessageBox::Warning);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  // No is the default button, so pressing Enter answers no; only Yes returns true.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> CQtControlHost::ChooseFolder(std::string_view title) {
  ExpectUiThread(*this);
  if (FolderChooser()) return FolderChooser()(title);
  // The dialog starts at the desktop; cancelling gives an empty string, which becomes nullopt.
  const QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString folder =
      QFileDialog::getExistingDirectory(window_, Q(title), start, QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  return S(folder);
}

void CQtControlHost::OpenUrl(std::string_view url) {
  ExpectUiThread(*this);
  // Only a per-host opener exists; without one the desktop's handler for the address is used.
  if (urlOpener_) return urlOpener_(url);
  QDesktopServices::openUrl(QUrl(Q(url)));
}

}  // namespace orvane
