/*
 * Keeps each control's state in a map keyed by id. Readers go through State, which returns one
 * shared default Control for ids never written. Writers go through Mutable, which creates the
 * entry on first use. Both check the UI thread, so every accessor does too. Prompt, Ask,
 * ChooseFolder and OpenUrl record the call and answer with values the test or tool set beforehand.
 */
#include "core/runtime/HeadlessControlHost.h"

#include "core/runtime/UiThreadCheck.h"

namespace orvane {

const CHeadlessControlHost::Control& CHeadlessControlHost::State(int id) const {
  ExpectUiThread(*this);
  // One default Control serves all unknown ids, so reading never adds an entry and the returned
  // reference stays valid.
  static const Control kAbsent{};
  auto it = controls_.find(id);
  return it == controls_.end() ? kAbsent : it->second;
}

std::string CHeadlessControlHost::Text(int id) const { return State(id).text; }

void CHeadlessControlHost::SetText(int id, std::string_view text) { Mutable(id).text = text; }

void CHeadlessControlHost::AppendText(int id, std::string_view text) {
  Mutable(id).text.append(text);
}

int CHeadlessControlHost::Selected(int id) const { return State(id).selected; }

void CHeadlessControlHost::Select(int id, int index) {
  Control& c = Mutable(id);
  // Like a combo box: an index outside the list selects nothing and empties the edit part.
  if (index < 0 || index >= static_cast<int>(c.items.size())) {
    c.selected = -1;
    c.text.clear();
    return;
  }
  // With items {"a","b"}, Select(id, 1) sets selected to 1 and text to "b"; Select(id, 2) takes
  // the branch above.
  c.selected = index;
  c.text = c.items[static_cast<std::size_t>(index)];
}

int CHeadlessControlHost::AddItem(int id, std::string_view text) {
  Control& c = Mutable(id);
  c.items.emplace_back(text);
  // The new item's index: 0 for the first item after Clear.
  return static_cast<int>(c.items.size()) - 1;
}

void CHeadlessControlHost::Clear(int id) {
  Control& c = Mutable(id);
  // Only the list, tips, selection and text are reset; visibility, enabled, checked and range stay
  // as they were.
  c.items.clear();
  c.itemTips.clear();
  c.selected = -1;
  c.text.clear();
}

void CHeadlessControlHost::SetItemTip(int id, int index, std::string_view tip) {
  Control& c = Mutable(id);
  // Tips for indexes outside the list are dropped silently.
  if (index >= 0 && index < static_cast<int>(c.items.size())) c.itemTips[index] = std::string(tip);
}

int CHeadlessControlHost::ItemCount(int id) const {
  return static_cast<int>(State(id).items.size());
}

void CHeadlessControlHost::Show(int id, bool visible) { Mutable(id).visible = visible; }
bool CHeadlessControlHost::IsShown(int id) const { return State(id).visible; }
void CHeadlessControlHost::Enable(int id, bool enabled) { Mutable(id).enabled = enabled; }
bool CHeadlessControlHost::IsEnabled(int id) const { return State(id).enabled; }
void CHeadlessControlHost::Check(int id, bool checked) { Mutable(id).checked = checked; }
bool CHeadlessControlHost::IsChecked(int id) const { return State(id).checked; }

void CHeadlessControlHost::SetRange(int id, int low, int high) {
  Control& c = Mutable(id);
  c.rangeLow = low;
  c.rangeHigh = high;
}

void CHeadlessControlHost::SetPos(int id, int pos) {
  Control& c = Mutable(id);
  // SetRange does not touch pos, so a range changed later applies only from the next SetPos.
  c.pos = std::clamp(pos, c.rangeLow, c.rangeHigh);
}

int CHeadlessControlHost::Pos(int id) const { return State(id).pos; }

void CHeadlessControlHost::Prompt(std::string_view text, std::string_view caption,
                                  PromptIcon icon) {
  ExpectUiThread(*this);
  // The prompt is recorded before the handler runs, so the handler sees it as Prompts().back().
  prompts_.push_back({std::string(text), std::string(caption), icon});
  if (promptHandler_) promptHandler_(prompts_.back());
}

bool CHeadlessControlHost::Ask(std::string_view text, std::string_view) {
  ExpectUiThread(*this);
  questions_.emplace_back(text);
  // The caption is ignored; every question gets the same stored answer.
  return askAnswer_;
}

std::optional<std::string> CHeadlessControlHost::ChooseFolder(std::string_view) {
  ExpectUiThread(*this);
  // Returns the stored answer without clearing it.
  return folderAnswer_;
}

void CHeadlessControlHost::OpenUrl(std::string_view url) {
  ExpectUiThread(*this);
  openedUrls_.emplace_back(url);
}

CHeadlessControlHost::Control& CHeadlessControlHost::Mutable(int id) {
  ExpectUiThread(*this);
  return controls_[id];
}

}  // namespace orvane
