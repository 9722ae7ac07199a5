// Finding serial devices on Linux: port links, device nodes and the kernel's UART types.

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

#include "core/serial/PortList.h"

namespace orvane::portscan {

namespace {

// "<prefix><k>" → k, or -1.
int IndexAfter(std::string_view name, std::string_view prefix) {
  // A name that is only the prefix, or does not start with it, gives -1: "COM" → -1, "ttyUSB0"
  // with prefix "ttyS" → -1.
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
  const std::string_view digits = name.substr(prefix.size());
  int k = -1;
  // from_chars must use up every remaining character: "COM12" → 12, "COM3x" → -1. A minus sign
  // parses, so callers reject negative results themselves.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
  return error == std::errc() && end == digits.data() + digits.size() ? k : -1;
}

}  // namespace

std::vector<Link> PortLinks(const std::filesystem::path& folder) {
  std::vector<Link> links;
  std::error_code error;
  // With an error code the iterator does not throw: a missing or unreadable folder yields no
  // links.
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    const int com = IndexAfter(item.path().filename().string(), "COM");
    if (com < 1) continue;
    std::error_code ignored;
    // exists() follows the link: a link whose device is gone is not a port.
    if (!std::filesystem::exists(item.path(), ignored)) continue;
    // Resolves the link chain to the device node. If that fails, the link's own path is kept so
    // the port can still be opened through the link.
    const auto target = std::filesystem::canonical(item.path(), ignored);
    links.push_back({com, ignored ? item.path().string() : target.string()});
  }
  // Sorted by number. "COM1" and "COM01" both parse to 1, so a number can appear twice.
  std::sort(links.begin(), links.end(),
            [](const Link& a, const Link& b) { return a.comNumber < b.comNumber; });
  return links;
}

std::vector<int> DeviceIndexes(const std::filesystem::path& devRoot, std::string_view prefix,
                               int limit) {
  std::vector<int> indexes;
  std::error_code error;
  // A missing devRoot gives an empty list instead of an exception.
  for (const auto& item : std::filesystem::directory_iterator(devRoot, error)) {
    const int k = IndexAfter(item.path().filename().string(), prefix);
    // Keeps k only in [0, limit): with prefix "ttyS" and limit 32, ttyS0 to ttyS31 are kept and
    // ttyS40 is skipped.
    if (k >= 0 && k < limit) indexes.push_back(k);
  }
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

bool IsRealUart(const std::filesystem::path& sysRoot, int k) {
  std::ifstream file(sysRoot / "class" / "tty" / ("ttyS" + std::to_string(k)) / "type");
  int type = 0;
  // A missing type file or unparsable content leaves the stream failed and gives false, the same
  // as type 0.
  return file >> type && type != 0;
}

namespace {

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  // An unreadable file gives an empty line.
  std::getline(in, line);
  return line;
}

}  // namespace

PortIdentity IdentityOf(const PortRoots& roots, const std::string& device) {
  namespace fs = std::filesystem;
  PortIdentity identity;
  std::error_code error;
  // Following links lets a by-id link and the given device path compare equal. If the path cannot
  // be resolved, an empty identity is returned.
  const fs::path node = fs::weakly_canonical(device, error);
  if (error) return identity;

  // The first by-id entry that resolves to the same node wins. A missing by-id folder sets error,
  // which the next weakly_canonical call overwrites.
  for (const auto& item : fs::directory_iterator(roots.devRoot / "serial" / "by-id", error)) {
    std::error_code ignored;
    if (fs::weakly_canonical(item.path(), ignored) == node && !ignored) {
      identity.byId = item.path().filename().string();
      break;
    }
  }

  // The tty's device is a USB interface (ttyACM) or a port below one (ttyUSB): the USB
  // device that holds idVendor is one or two levels up.
  fs::path at = fs::weakly_canonical(roots.sysRoot / "class" / "tty" / node.filename() / "device",
                                     error);
  // Climbs at most four levels and stops at the root or on an error. The first folder that holds
  // idVendor ends the walk, whether or not its files can be read.
  for (int up = 0; !error && up < 4 && !at.empty() && at != at.root_path(); ++up, at = at.parent_path()) {
    if (!fs::exists(at / "idVendor", error)) continue;
    const std::string vendor = FirstLine(at / "idVendor");
    const std::string product = FirstLine(at / "idProduct");
    // The pair is set only when both ids were read, but the serial is stored even when empty.
    if (!vendor.empty() && !product.empty()) identity.vendorProduct = vendor + ":" + product;
    identity.serialNumber = FirstLine(at / "serial");
    break;
  }
  return identity;
}

}  // namespace orvane::portscan
