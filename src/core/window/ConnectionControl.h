#pragma once
// Opening, reopening and closing the port from the main window's line settings.

#include "core/device/DeviceControl.h"
#include "core/window/DeviceSettings.h"
#include "core/window/MainWindowContext.h"

namespace orvane {

class CConnectionControl {
 public:
  CConnectionControl(MainWindowContext& ctx, CDeviceControl& device, CDeviceSettings& settings)
      : ctx_(ctx), device_(device), settings_(settings) {}

  void OnOpenClose();     // button 1000
  void OnComChange();     // list 1001
  void OnBaudChange();    // list 1002
  void OnParityChange();  // list 1003

  /// What the window shows of an opened or closed port: caption, timers, page timers.
  void ShowOpened();
  void ShowClosed();
  /// The box of a failed open: why, in words a user can act on.
  void ShowOpenFailure(const std::string& reason);

 private:
  /// The line settings the lists choose; a list without a selection keeps the one in use.
  LineSettings LineSettingsFromLists() const;
  void Reopen(const LineSettings& line, ProbeQuery query);

  MainWindowContext& ctx_;
  CDeviceControl& device_;
  CDeviceSettings& settings_;
};

}  // namespace orvane
