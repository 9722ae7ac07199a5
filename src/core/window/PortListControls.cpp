/*
 * Fills the COM, baud and parity lists, rebuilding the COM list so the port chosen before survives
 * a refresh.
 */
#include "core/window/PortListControls.h"

#include <string>

namespace orvane {

using namespace mainwnd;

int RefreshComList(CControlHost& host, const CPortList& ports) {
  // The chosen port is read from the list's text before the list is cleared; with an empty list it
  // is 0, which no fallback entry matches.
  const int chosen = host.ItemCount(kComList) > 0 ? ParseComNumber(host.Text(kComList)) : 0;
  host.Clear(kComList);
  int listed = 0;
  int keep = 0;
  for (const PortEntry& entry : ports.Enumerate()) {
    const int index = host.AddItem(kComList, PortListText(entry));
    if (index < 0) continue;
    ++listed;
    host.SetItemTip(kComList, index, PortIdentityText(entry.identity));
    if (entry.comNumber == chosen) keep = index;
  }
  if (listed == 0) {
    for (int n = 1; n <= kFallbackPortCount; ++n) {
      host.AddItem(kComList, "COM" + std::to_string(n));
      // Fallback COMn sits at index n − 1: COM4 chosen before keeps index 3.
      if (n == chosen) keep = n - 1;
    }
  }
  host.Select(kComList, keep);
  return listed;
}

int FillPortLists(CControlHost& host, const CPortList& ports) {
  const int portCount = RefreshComList(host, ports);

  for (int baud : kBaudTable) host.AddItem(kBaudList, std::to_string(baud));
  host.Select(kBaudList, kDefaultBaudIndex);

  for (char parity : kParityTable) host.AddItem(kParityList, std::string(1, parity));
  host.Select(kParityList, 0);
  return portCount;
}

}  // namespace orvane
