/*
 * Maps COM numbers to device paths and lists the ports present. A number resolves first through
 * Register, then through a COMn link in the link folder, then by its family range. Enumerate
 * gathers registered and linked ports first. It then adds existing USB and ACM devices, then ttyS
 * devices that are real UARTs. For each number it keeps the first device found.
 */
#include "core/serial/PortList.h"

#include <charconv>
#include <set>

namespace orvane {

namespace {

// The standard device families and the port numbers they take.
struct Family {
  std::string_view prefix;
  int firstCom;
  int count;
};
// COM1-32 are ttyS0-31, COM33-64 are ttyUSB0-31, and COM65 onward are ttyACM0 onward; e.g. COM34
// is ttyUSB1.
constexpr Family kFamilies[] = {{"ttyS", 1, 32}, {"ttyUSB", 33, 32}, {"ttyACM", 65, 1 << 20}};

}  // namespace

void CPortList::Register(int comNumber, std::string device) {
  if (comNumber >= 1) registered_[comNumber] = std::move(device);
}

std::string CPortList::DevicePath(int comNumber) const {
  if (comNumber < 1) return {};
  if (auto it = registered_.find(comNumber); it != registered_.end()) return it->second;
  if (!roots_.linkFolder.empty()) {
    const auto link = LinkFolder() / ("COM" + std::to_string(comNumber));
    std::error_code error;
    // is_symlink also accepts a link whose target is gone, so such a port still resolves to the
    // link.
    if (std::filesystem::is_symlink(link, error) || std::filesystem::exists(link, error))
      return link.string();
  }
  for (const Family& family : kFamilies) {
    const int k = comNumber - family.firstCom;
    if (k >= 0 && k < family.count)
      return (roots_.devRoot / (std::string(family.prefix) + std::to_string(k))).string();
  }
  return {};
}

std::string CPortList::LabelOf(const std::string& device) const {
  const std::filesystem::path path(device);
  const auto relative = path.lexically_relative(roots_.devRoot);
  // A device under devRoot keeps its subfolders (with devRoot /dev, /dev/pts/3 gives pts/3); a
  // device outside it gives only its file name.
  if (!relative.empty() && *relative.begin() != "..") return relative.string();
  return path.filename().string();
}

std::vector<PortEntry> CPortList::Enumerate(std::size_t limit) const {
  std::vector<PortEntry> ports;
  std::set<int> taken;
  auto add = [&](int com, const std::string& device) {
    if (ports.size() < limit && taken.insert(com).second)
      ports.push_back({com, device, LabelOf(device), portscan::IdentityOf(roots_, device)});
  };

  std::map<int, std::string> named(registered_);
  if (!roots_.linkFolder.empty()) {
    for (const auto& link : portscan::PortLinks(LinkFolder()))
      named.emplace(link.comNumber, link.target);
  }
  for (const auto& [com, device] : named) add(com, device);

  for (const Family& family : {kFamilies[1], kFamilies[2]}) {
    for (int k : portscan::DeviceIndexes(roots_.devRoot, family.prefix, family.count))
      add(family.firstCom + k,
          (roots_.devRoot / (std::string(family.prefix) + std::to_string(k))).string());
  }
  for (int k : portscan::DeviceIndexes(roots_.devRoot, kFamilies[0].prefix, kFamilies[0].count)) {
    if (portscan::IsRealUart(roots_.sysRoot, k))
      add(kFamilies[0].firstCom + k, (roots_.devRoot / ("ttyS" + std::to_string(k))).string());
  }
  return ports;
}

std::string PortListText(const PortEntry& entry) {
  return "COM" + std::to_string(entry.comNumber) + " (" + entry.label + ")";
}

std::string PortIdentityText(const PortIdentity& identity) {
  std::string text = identity.byId;
  auto add = [&text](const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ", ";
    text += part;
  };
  if (!identity.vendorProduct.empty()) add("USB " + identity.vendorProduct);
  if (!identity.serialNumber.empty()) add("serial " + identity.serialNumber);
  return text;
}

int ParseComNumber(std::string_view listText) {
  if (listText.size() < 4) return 0;
  // The first three characters are skipped unchecked: "COM3 (ttyS2)" gives 3, and a text with no
  // number after them gives 0.
  std::string_view rest = listText.substr(3);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  int number = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  // Overflow, no digits or a minus sign give 0.
  if (error != std::errc() || end == rest.data() || number < 0) return 0;
  return number;
}

}  // namespace orvane
