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

/// Rebuilds the COM list from the ports present now ("COM33 (ttyUSB0)"; COM1–COM15 when
/// there is none), each entry's identity as its tip. The port chosen before stays chosen
/// while it is listed; otherwise entry 0 is. Returns the number of ports found, 0 when the
/// fallback was listed.
int RefreshComList(CControlHost& host, const CPortList& ports);

/// Fills the three lists at start: the ports (as RefreshComList), the baud rates (9600
/// selected) and the parity letters ("N" selected). Returns what RefreshComList does.
int FillPortLists(CControlHost& host, const CPortList& ports);

}  // namespace orvane
