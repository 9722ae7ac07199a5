#pragma once
// The main window without a toolkit: its device stack (the device control with its
// operations), the connection, model and protocol lists, settings and recording, wired to the
// window's controls and timers. The Qt window runs this. UI thread only: each entry below
// checks it in a debug build.

#include "core/device/DeviceStack.h"
#include "core/device/RefusalMessage.h"
#include "core/record/Recorder.h"
#include "core/window/ConnectionControl.h"
#include "core/window/DeviceSettings.h"
#include "core/window/MainWindowContext.h"
#include "core/window/LiveClock.h"
#include "core/window/ModelHint.h"
#include "core/window/ModelSelection.h"
#include "core/window/NoticeGate.h"
#include "core/window/RecordControls.h"

namespace orvane {

class CPortList;

class CMainWindowCore final : private CDeviceEvents {
 public:
  /// Installs itself as the host's timer handler; the device stack handles its own messages.
  CMainWindowCore(MainWindowContext ctx, CClock& clock);
  ~CMainWindowCore() override;

  /// The initialisation steps of the window's logic, in order: module baud list, new-address
  /// box, port lists, model/mode/protocol lists, the paused polling thread, the settings,
  /// the frequency list and the recording file name. Returns the number of ports found.
  /// Tests that step the polling thread themselves pass `startPollingThread` false.
  int Initialise(const CPortList& ports, bool startPollingThread = true);
  /// Ends polling, recording (every collected row written) and the connection, while the
  /// event loop still runs. Safe to call twice.
  void Shutdown();

  /// A click on a button of the main window.
  void OnClick(int controlId);
  /// A selection made by the user in a list of the main window.
  void OnSelectionChange(int controlId);
  /// A list of the main window is about to open its drop-down.
  void OnDropDown(int controlId);

  MainWindowContext& Context() { return ctx_; }
  CDeviceStack& Stack() { return stack_; }
  CDeviceControl& Device() { return stack_.Control(); }
  CSettingOperations& SettingOps() { return stack_.Settings(); }
  CPageOperations& PageOps() { return stack_.Pages(); }
  CDeviceSettings& Settings() { return settings_; }
  CConnectionControl& Connection() { return connection_; }
  CModelSelection& Models() { return models_; }
  CReceiveDispatcher& Receive() { return stack_.Receive(); }
  CPollingThread& Poller() { return stack_.Poller(); }
  CRecorder& Recorder() { return recorder_; }
  CRecordControls& RecordControls() { return recordControls_; }

 private:
  void OnTimer(int timerId);
  void OnRateTimer();
  void FlushTrafficLog();
  /// The live-or-not state, the no-data text and the model hint, as they are now.
  void ShowLiveSigns();
  /// Shows a no-answer notice unless one saying the same is open; replaces another.
  void ShowNoAnswer(CommandKind kind, const RefusalMessage& box);
  // What the device control reports.
  void DeclinationReceived(const std::string& text) override;
  void SampleCountReceived(const std::string& text) override;
  void InstallModeReported(int entry) override;
  void ReadingAccepted() override;
  void PollingChanged(bool running) override;
  void PortOpened() override;
  void PortClosed() override;
  void LinkLost() override;
  void ReopenFailed(const std::string& reason) override;
  void ProbeDone(const ProbeResult& result) override;
  void Miscount(int count) override;
  void CalibrationStarted(bool vnx660) override;
  void CalibrationResults(int x, int y, int z) override;
  void BaudRateChanged(int baudRate) override;
  void CommandFinished(const CommandDone& done) override;

  MainWindowContext ctx_;
  CDeviceStack stack_;
  CDeviceSettings settings_;
  CModelSelection models_;
  CConnectionControl connection_;
  CRecorder recorder_;
  CRecordControls recordControls_;
  CClock& clock_;
  CLiveClock live_;
  CModelHint modelHint_;
  CNoticeGate notices_;
  bool shownLive_ = false;  // what the displays show now
  Ms rateSince_{};  // since when the frames the rate tick takes were counted
  bool shutDown_ = false;
  const CPortList* ports_ = nullptr;  // the engine's, from Initialise on
};

}  // namespace orvane
