#pragma once
// The main window's three line-setting lists: COM port, baud rate and parity.

#include <array>

#include "core/runtime/ControlHost.h"
#include "core/window/MainWindowIds.h"
#include "core/serial/BaudRates.h"
#include "core/serial/PortList.h"

namespace orvane {


/// Ports offered when the machine has none.
inline constexpr int kFallbackPortCount = 15;

/// Empties the COM list and lists the ports present ("COM33 (ttyUSB0)"), entry 0
/// selected. Returns the number listed.
int EnumerateComPorts(CControlHost& host, const CPortList& ports);

/// Fills the three lists once at start: the ports present (COM1–COM15 when there is none),
/// the baud rates (9600 selected) and the parity letters ("N" selected). Returns the
/// number of ports found, 0 when the fallback was listed.
int FillPortLists(CControlHost& host, const CPortList& ports);

}  // namespace orvane
