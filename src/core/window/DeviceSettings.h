#pragma once
// The main window's device-setting controls: Start/Stop of polling, the output mode, and
// the address, baud, frequency and declination Set buttons.

#include "core/window/MainWindowContext.h"
#include "core/device/DeviceControl.h"

namespace orvane {

/// The highest address a module can be given.
inline constexpr int kMaxModuleAddress = 238;
/// The highest polling rate that can be typed, in Hz.
inline constexpr double kMaxPollingRateHz = 1000;

class CDeviceSettings {
 public:
  CDeviceSettings(MainWindowContext& ctx, CDeviceControl& control) : ctx_(ctx), control_(control) {}

  void OnStartStop();                  // button 1004
  void OnOutputModeChange();           // list 1007
  void OnAddressSet();                 // button 1032
  void OnBaudSet();                    // button 1033
  void OnFrequencySet();               // button 1034
  void OnDeclinationSet();             // button 1038
  /// Sets the mode list's entry and acts on it as the user's choice would.
  void ChooseOutputMode(int entry);

 private:
  void Refuse(const char* chinese, const char* english);

  MainWindowContext& ctx_;
  CDeviceControl& control_;
};

}  // namespace orvane
