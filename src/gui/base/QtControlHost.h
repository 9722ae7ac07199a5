#pragma once
// The control-host seam on Qt widgets: one host per window, controls registered by their
// numeric ids. Selection handlers are wired to user actions only (QComboBox::activated), so
// selecting an entry from code raises no change event — as with the Windows list boxes.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

#include "core/runtime/LoopControlHost.h"

namespace orvane {

class CQtControlHost final : public CLoopControlHost {
 public:
  using PromptHandler =
      std::function<void(const std::string& text, const std::string& caption, PromptIcon icon)>;

  /// `window` parents message boxes and dialogs; `loop` runs the window's timers.
  CQtControlHost(QWidget* window, CEventLoop& loop);

  void Register(int id, QWidget* control);
  QWidget* Control(int id) const;
  QWidget* Window() const { return window_; }

  std::string Text(int id) const override;
  void SetText(int id, std::string_view text) override;
  void AppendText(int id, std::string_view text) override;
  std::size_t TextLength(int id) const override;
  int Selected(int id) const override;
  void Select(int id, int index) override;
  int AddItem(int id, std::string_view text) override;
  void Clear(int id) override;
  int ItemCount(int id) const override;
  void SetItemTip(int id, int index, std::string_view tip) override;
  void Show(int id, bool visible) override;
  bool IsShown(int id) const override;
  void Enable(int id, bool enabled) override;
  bool IsEnabled(int id) const override;
  void Check(int id, bool checked) override;
  bool IsChecked(int id) const override;
  void SetRange(int id, int low, int high) override;
  void SetPos(int id, int pos) override;
  int Pos(int id) const override;
  void Prompt(std::string_view text, std::string_view caption, PromptIcon icon) override;
  bool Ask(std::string_view text, std::string_view caption) override;
  std::optional<std::string> ChooseFolder(std::string_view title) override;
  void OpenUrl(std::string_view url) override;

  /// Replaces the message box of this window (tests record prompts instead of blocking).
  void SetPromptHandler(PromptHandler handler) { promptHandler_ = std::move(handler); }
  /// Replaces the message boxes of every window that has no handler of its own.
  static void SetDefaultPromptHandler(PromptHandler handler);
  /// Replaces the browser this host opens web addresses in (tests).
  void SetUrlOpener(std::function<void(std::string_view)> opener) { urlOpener_ = std::move(opener); }
  /// Replaces the folder dialog of every window (tests).
  static void SetFolderChooser(std::function<std::optional<std::string>(std::string_view)> f);

 private:
  QPointer<QWidget> window_;
  std::map<int, QPointer<QWidget>> controls_;
  PromptHandler promptHandler_;
  std::function<void(std::string_view)> urlOpener_;
};

}  // namespace orvane
