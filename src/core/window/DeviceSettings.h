#pragma once
// The main window's device-setting controls: the Addr box, Start/Stop of polling, the output
// mode, and the address, baud, frequency and declination Set buttons. Each handler reads its
// controls, calls the device operation and shows what came of it.

#include <string>

#include "core/device/DeviceControl.h"
#include "core/device/SettingOperations.h"
#include "core/window/MainWindowContext.h"

namespace orvane {

class CDeviceSettings {
 public:
  CDeviceSettings(MainWindowContext& ctx, CDeviceControl& device, CSettingOperations& ops)
      : ctx_(ctx), device_(device), ops_(ops) {}

  void OnStartStop();         // button 1004
  void OnOutputModeChange();  // list 1007
  void OnAddressSet();        // button 1032
  void OnBaudSet();           // button 1033
  void OnFrequencySet();      // button 1034
  void OnDeclinationSet();    // button 1038
  /// Sets the mode list's entry and acts on it as the user's choice would.
  void ChooseOutputMode(OutputMode mode);

  /// Reads the Addr box into the device address. False when it holds no address 0–255 (the
  /// user is told; the address stays as it was).
  bool ApplyAddress();
  /// The output-mode caption: "Answer-output:" or "Auto-output:".
  void ShowOutputMode(OutputMode mode);
  /// The list entry and the caption, without telling the module.
  void SelectOutputMode(OutputMode mode);
  /// A Set the module acknowledged: what the window shows of it.
  void OnCompleted(const CommandDone& done);

  const std::string& AddressText() const { return addressText_; }
  void SetAddressText(std::string text) { addressText_ = std::move(text); }

 private:
  /// Shows the box of a refused value; true when `outcome` was a refusal.
  bool ShowRefusal(const Outcome& outcome);

  MainWindowContext& ctx_;
  CDeviceControl& device_;
  CSettingOperations& ops_;
  std::string addressText_ = "0";      // the Addr box's text as last applied
  std::string newAddressText_;         // the new address as typed for the pending Set
  std::string declinationText_ = "0";  // the declination as typed for the pending Set
};

}  // namespace orvane
