#pragma once
// The main window's three line-setting lists: COM port, baud rate and parity.

#include <array>

#include "core/runtime/ControlHost.h"
#include "core/serial/PortList.h"

namespace orvane {

// Controls of the main window.
inline constexpr int kComList = 1001;
inline constexpr int kBaudList = 1002;
inline constexpr int kParityList = 1003;

/// The baud list in list order; entry 2 (9600) is selected at start.
inline constexpr std::array<int, 6> kBaudTable = {2400, 4800, 9600, 19200, 38400, 115200};
inline constexpr int kDefaultBaudIndex = 2;
/// The parity list in list order.
inline constexpr std::array<char, 3> kParityTable = {'N', 'O', 'E'};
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
