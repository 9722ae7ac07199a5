#pragma once
// The main window's recording controls without a toolkit: the path box, Browse and
// Start/Stop, acting on the window's control host. The window calls the handlers on clicks.

#include <functional>
#include <string>
#include <string_view>

#include "core/record/Recorder.h"
#include "core/runtime/ControlHost.h"
#include "core/settings/StringTable.h"
#include "core/window/AppState.h"

namespace orvane {

class CRecordControls {
 public:
  static constexpr std::string_view kBrowseTitle = "Please select the data storage path";

  /// `savePath` stores a chosen folder as the PATH setting at once.
  CRecordControls(CRecorder& recorder, CControlHost& host, AppState& state,
                  const CStringTable& strings, std::function<void(const std::string&)> savePath);
  /// Takes its handlers back from the recorder, so a late report cannot reach a gone window.
  ~CRecordControls();
  CRecordControls(const CRecordControls&) = delete;
  CRecordControls& operator=(const CRecordControls&) = delete;

  /// The data folder or the model changed: names made from now on use them.
  void NamingChanged();
  /// A new RecordFilePath, shown in the path box (after the settings have been read).
  void ShowNewFileName();
  /// Browse: choose the data folder. A chosen folder becomes DataFolder and PATH; in every
  /// case a new file name follows (while recording, later blocks go there).
  void OnBrowse();
  /// Start/Stop. Start creates the file at once; when it cannot, the user is told and the
  /// button stays "Start". Stop returns at once; the writer finishes in the background.
  void OnStartStop();
  /// Ends a running recording as Stop does; nothing when none runs.
  void StopRecording();
  /// The window closes: stop recording and wait until every collected row is written.
  void OnClose();

 private:
  CRecorder& recorder_;
  CControlHost& host_;
  AppState& state_;
  const CStringTable& strings_;
  std::function<void(const std::string&)> savePath_;
};

}  // namespace orvane
