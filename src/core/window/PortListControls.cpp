#include "core/window/PortListControls.h"

#include <string>

namespace orvane {

using namespace mainwnd;

int EnumerateComPorts(CControlHost& host, const CPortList& ports) {
  host.Clear(kComList);
  int listed = 0;
  for (const PortEntry& entry : ports.Enumerate()) {
    if (host.AddItem(kComList, PortListText(entry)) >= 0) ++listed;
  }
  if (listed > 0) host.Select(kComList, 0);
  return listed;
}

int FillPortLists(CControlHost& host, const CPortList& ports) {
  EnumerateComPorts(host, ports);
  const int portCount = host.ItemCount(kComList);
  if (portCount == 0) {
    for (int n = 1; n <= kFallbackPortCount; ++n) host.AddItem(kComList, "COM" + std::to_string(n));
  }
  host.Select(kComList, 0);

  for (int baud : kBaudTable) host.AddItem(kBaudList, std::to_string(baud));
  host.Select(kBaudList, kDefaultBaudIndex);

  for (char parity : kParityTable) host.AddItem(kParityList, std::string(1, parity));
  host.Select(kParityList, 0);
  return portCount;
}

}  // namespace orvane
