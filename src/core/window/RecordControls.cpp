/*
 * Connects the recorder to the window: the recorder's prompt, stop and file reports reach the
 * control host through handlers that capture this object, and the click handlers turn Browse and
 * Start/Stop into recorder calls while keeping the button text and the path box current.
 */
#include "core/window/RecordControls.h"

#include "core/record/RecordNames.h"
#include "core/window/MainWindowIds.h"

namespace orvane {

using namespace mainwnd;

CRecordControls::CRecordControls(CRecorder& recorder, CControlHost& host, AppState& state,
                                 const CStringTable& strings,
                                 std::function<void(const std::string&)> savePath)
    : recorder_(recorder),
      host_(host),
      state_(state),
      strings_(strings),
      savePath_(std::move(savePath)) {
  recorder_.SetPromptHandler(
      [this](const std::string& text, const std::string& caption, PromptIcon icon) {
        host_.Prompt(text, caption, icon);
      });
  // Resets the button whenever the recorder reports a stop, not only after StopRecording.
  recorder_.SetStoppedHandler([this] { host_.SetText(kRecordStartStop, strings_.Load(IDS_START)); });
  // The path box names the file the rows go to, also after a roll-over.
  recorder_.SetFileHandler([this](const std::string& path) { host_.SetText(kRecordPathBox, path); });
}

CRecordControls::~CRecordControls() {
  recorder_.SetPromptHandler(nullptr);
  recorder_.SetStoppedHandler(nullptr);
  recorder_.SetFileHandler(nullptr);
}

void CRecordControls::NamingChanged() { recorder_.SetNaming(state_.dataFolder, state_.modelName); }

void CRecordControls::ShowNewFileName() {
  // Naming is refreshed first so the proposed name uses the current folder and model.
  NamingChanged();
  host_.SetText(kRecordPathBox, recorder_.MakeRecordFileName());
}

void CRecordControls::OnBrowse() {
  // A cancelled dialog or an empty folder leaves DataFolder and PATH as they were.
  if (auto folder = host_.ChooseFolder(kBrowseTitle, state_.dataFolder); folder && !folder->empty()) {
    state_.dataFolder = NormalizeFolder(*folder);
    if (savePath_) savePath_(state_.dataFolder);
  }
  ShowNewFileName();
}

void CRecordControls::StopRecording() {
  if (!recorder_.IsRecording()) return;
  host_.SetText(kRecordStartStop, strings_.Load(IDS_START));
  recorder_.Stop();
}

void CRecordControls::OnStartStop() {
  if (recorder_.IsRecording()) {
    StopRecording();
    return;
  }
  if (!recorder_.Start()) return;
  host_.SetText(kRecordStartStop, strings_.Load(IDS_STOP));
  // Shows the path of the file Start created, replacing the name proposed earlier.
  host_.SetText(kRecordPathBox, recorder_.RecordFilePath());
}

void CRecordControls::OnClose() { recorder_.Shutdown(); }

}  // namespace orvane
