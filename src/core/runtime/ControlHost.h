#pragma once
// One window's numbered controls, timers and message boxes, as the window logic sees them.
// Each window (main window, every page, chart page, toolbar) has its own host and its own
// control and timer ids. All calls are made on the UI thread (ExpectUiThread checks it).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/runtime/Prompt.h"

namespace orvane {

class CControlHost {
 public:
  virtual ~CControlHost() = default;

  // Texts of labels, buttons, edits and the edit part of combo boxes (UTF-8).
  virtual std::string Text(int id) const = 0;
  virtual void SetText(int id, std::string_view text) = 0;
  /// Puts the caret at the end, scrolls it into view and inserts `text` there.
  virtual void AppendText(int id, std::string_view text) = 0;
  virtual std::size_t TextLength(int id) const { return Text(id).size(); }

  // Lists (drop-down and editable combo boxes). Indexes are 0-based; -1 means none.
  virtual int Selected(int id) const = 0;
  virtual void Select(int id, int index) = 0;
  /// Appends an entry; returns its index, or -1 when the insertion failed.
  virtual int AddItem(int id, std::string_view text) = 0;
  virtual void Clear(int id) = 0;
  virtual int ItemCount(int id) const = 0;
  /// The tooltip of one entry of a list, shown in its open drop-down.
  virtual void SetItemTip(int id, int index, std::string_view tip) = 0;

  // State of any control.
  virtual void Show(int id, bool visible) = 0;
  virtual bool IsShown(int id) const = 0;
  virtual void Enable(int id, bool enabled) = 0;
  virtual bool IsEnabled(int id) const = 0;
  virtual void Check(int id, bool checked) = 0;
  virtual bool IsChecked(int id) const = 0;

  // Progress bars.
  virtual void SetRange(int id, int low, int high) = 0;
  virtual void SetPos(int id, int pos) = 0;
  virtual int Pos(int id) const = 0;

  // Window timers: ids are this window's own. A started timer ticks every `periodMs` until
  // stopped; starting it again restarts the period.
  virtual void StartTimer(int timerId, int periodMs) = 0;
  /// A timer that refreshes a display: its ticks fall on whole multiples of the period
  /// (CEventLoop::StartPacedTimer), so displays refreshed at related periods are painted
  /// together. The first tick comes within one period, not after a whole one.
  virtual void StartPacedTimer(int timerId, int periodMs) = 0;
  virtual void StopTimer(int timerId) = 0;
  virtual bool IsTimerRunning(int timerId) const = 0;
  void SetTimerHandler(std::function<void(int timerId)> handler) {
    timerHandler_ = std::move(handler);
  }

  /// A modal message box with an OK button; returns when it is dismissed.
  virtual void Prompt(std::string_view text, std::string_view caption, PromptIcon icon) = 0;
  /// A modal question with Yes and No, No the default; true when the user chose Yes.
  [[nodiscard]] virtual bool Ask(std::string_view text, std::string_view caption) = 0;
  /// Folder-selection dialog; nullopt when cancelled. Main window only.
  virtual std::optional<std::string> ChooseFolder(std::string_view title) = 0;
  /// Opens a web address in the user's browser. Main window only.
  virtual void OpenUrl(std::string_view url) = 0;

  /// Whether the calling thread is the UI thread this host's window lives on.
  virtual bool IsUiThread() const = 0;

 protected:
  void FireTimer(int timerId) {
    if (timerHandler_) timerHandler_(timerId);
  }

 private:
  std::function<void(int)> timerHandler_;
};

}  // namespace orvane
