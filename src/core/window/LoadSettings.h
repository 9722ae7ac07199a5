#pragma once
// Applies the settings file to the main window's lists once, at initialisation.

#include "core/window/MainWindowContext.h"

namespace orvane {

class CModelSelection;
class CDeviceSettings;

/// Creates the file with its first values when there is none, then applies MODEL,
/// PROTOCOL, ADDR, PATH, COM, BAUD and PARITY to the lists. `portCount` is the number of
/// COM entries found on the machine (0 when the list holds the fallback COM1–COM15).
void LoadSettings(MainWindowContext& ctx, CModelSelection& models, CDeviceSettings& device,
                  int portCount);

}  // namespace orvane
