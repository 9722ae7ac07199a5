#pragma once
// The main window without a toolkit: its device control, connection control, model and
// protocol lists, settings and recording, wired to the window's messages, timers and
// controls. The Qt window and the command-line tool both run this.

#include <memory>

#include "core/window/MainWindowContext.h"
#include "core/device/DeviceControl.h"
#include "core/window/DeviceSettings.h"
#include "core/window/ModelSelection.h"
#include "core/device/PollingThread.h"
#include "core/protocol/ReceivePaths.h"
#include "core/window/RecordControls.h"
#include "core/record/Recorder.h"
#include "core/window/ConnectionControl.h"

namespace orvane {

class CPortList;

class CMainWindowCore final : private CReceiveEvents {
 public:
  /// Installs itself as the UI thread's message handler and the host's timer handler.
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

  MainWindowContext& Context() { return ctx_; }
  CDeviceControl& Device() { return control_; }
  CDeviceSettings& Settings() { return settings_; }
  CConnectionControl& Connection() { return connection_; }
  CModelSelection& Models() { return models_; }
  CReceivePaths& Receive() { return receive_; }
  CPollingThread& Poller() { return poller_; }
  CRecorder& Recorder() { return recorder_; }
  CRecordControls& RecordControls() { return recordControls_; }

 private:
  std::intptr_t HandleMessage(UiMessage msg, std::uintptr_t wParam, std::intptr_t lParam);
  // What the receive paths change outside the protocol.
  void SetDeclinationLabel(const std::string& text) override;
  void SetSampleText(const std::string& text) override;
  void SelectInstallReadback(int entry) override;
  void AppendRecordRow() override;
  void ReadingAccepted() override;

  MainWindowContext ctx_;
  CReceivePaths receive_;
  CPollingThread poller_;
  CDeviceControl control_;
  CDeviceSettings settings_;
  CModelSelection models_;
  CConnectionControl connection_;
  CRecorder recorder_;
  CRecordControls recordControls_;
  bool shutDown_ = false;
};

}  // namespace orvane
