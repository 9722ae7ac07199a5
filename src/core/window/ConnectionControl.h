#pragma once
// Opening, reopening and closing the port from the main window's line settings.

#include "core/window/MainWindowContext.h"
#include "core/device/DeviceControl.h"

namespace orvane {

class CConnectionControl {
 public:
  CConnectionControl(MainWindowContext& ctx, CDeviceControl& control)
      : ctx_(ctx), control_(control) {}

  void OnOpenClose();     // button 1000
  void OnComChange();     // list 1001
  void OnBaudChange();    // list 1002
  void OnParityChange();  // list 1003

  void OpenConnection();
  void CloseConnection();
  /// Closes and opens the port again with a new baud rate or parity (0 keeps the current
  /// one). On failure the connection is closed and the user told. Leaves `portOpen`, the
  /// Open/Close caption and the timers as they are on success.
  bool ReopenWithSettings(int baudRate, char parity);

 private:
  void TakeLineSettingsFromLists();
  void ShowOpenFailure();
  void AfterReopen();

  MainWindowContext& ctx_;
  CDeviceControl& control_;
};

}  // namespace orvane
