#pragma once
// The model and protocol lists of the main window and the output-frequency list they decide.

#include "core/window/MainWindowContext.h"
#include "core/window/DeviceSettings.h"

namespace orvane {

class CModelSelection {
 public:
  CModelSelection(MainWindowContext& ctx, CDeviceSettings& settings)
      : ctx_(ctx), settings_(settings) {}

  /// Fills the model, output-mode and protocol lists, entry 0 selected (initialisation).
  void FillLists();
  void OnModelChange();     // list 1005
  void OnProtocolChange();  // list 1006
  /// Rebuilds list 1015 for the model and protocol, keeping the selected index if it exists.
  void BuildFrequencyList();

 private:
  MainWindowContext& ctx_;
  CDeviceSettings& settings_;
};

}  // namespace orvane
