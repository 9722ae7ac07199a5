#pragma once
// A control host without widgets: keeps every control's state in memory and runs its timers
// on an event loop. The command-line tool runs the window logic on it, and tests read back
// what the logic did to the controls and which prompts it raised.

#include <algorithm>
#include <map>
#include <vector>

#include "core/runtime/LoopControlHost.h"

namespace orvane {

class CHeadlessControlHost final : public CLoopControlHost {
 public:
  struct Control {
    std::string text;
    std::vector<std::string> items;
    std::map<int, std::string> itemTips;
    int selected = -1;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    int rangeLow = 0, rangeHigh = 100, pos = 0;
  };
  struct PromptRecord {
    std::string text, caption;
    PromptIcon icon;
  };

  explicit CHeadlessControlHost(CEventLoop& loop) : CLoopControlHost(loop) {}

  std::string Text(int id) const override;
  void SetText(int id, std::string_view text) override;
  void AppendText(int id, std::string_view text) override;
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

  // For tests and the command-line tool.
  const Control& State(int id) const;
  /// The item texts of a list control.
  const std::vector<std::string>& Items(int id) const { return State(id).items; }
  const std::vector<PromptRecord>& Prompts() const { return prompts_; }
  void ClearPrompts() { prompts_.clear(); }
  /// Called for every prompt after it is recorded (the command-line tool prints it).
  void SetPromptHandler(std::function<void(const PromptRecord&)> handler) {
    promptHandler_ = std::move(handler);
  }
  /// What Ask answers from now on (No unless told), and the questions asked so far.
  void SetAskAnswer(bool yes) { askAnswer_ = yes; }
  const std::vector<std::string>& Questions() const { return questions_; }
  /// What the next ChooseFolder answers (nullopt: the user cancels).
  void SetFolderAnswer(std::optional<std::string> folder) { folderAnswer_ = std::move(folder); }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

 private:
  Control& Mutable(int id);

  std::map<int, Control> controls_;
  std::vector<PromptRecord> prompts_;
  std::function<void(const PromptRecord&)> promptHandler_;
  std::optional<std::string> folderAnswer_;
  bool askAnswer_ = false;
  std::vector<std::string> questions_;
  std::vector<std::string> openedUrls_;
};

}  // namespace orvane
