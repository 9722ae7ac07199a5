#pragma once
// Which device a port number "COM n" stands for, and which ports the machine has.
//
// COM n opens, in this order of preference: a device registered for this run (Register);
// the symbolic link COM<n> in the port link folder (<runtime root>/config/ports, or
// ~/.config/orvane/ports when installed: how the simulator, a Bluetooth or on-board UART,
// or a test adds a port); otherwise the standard name
// /dev/ttyS<n-1> (COM1–32), /dev/ttyUSB<n-33> (COM33–64) or /dev/ttyACM<n-65> (COM65 on).

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

/// Where ports are looked for; tests point all three at a temporary tree.
struct PortRoots {
  std::filesystem::path linkFolder;  // holds the COM<n> links; empty: no links
  std::filesystem::path devRoot = "/dev";
  std::filesystem::path sysRoot = "/sys";
};

/// What tells one adapter from another beyond its device name, which may change at the next
/// plug-in. Each part is empty when the machine does not say.
struct PortIdentity {
  std::string byId;          // its name under /dev/serial/by-id (stable per adapter)
  std::string vendorProduct;  // USB adapters: "0403:6001"
  std::string serialNumber;   // USB adapters that have one
  bool operator==(const PortIdentity&) const = default;
};

struct PortEntry {
  int comNumber = 0;
  std::string device;  // the device node of this port
  std::string label;   // shown in the list after the number: "ttyUSB0", "pts/3"
  PortIdentity identity;
  bool operator==(const PortEntry&) const = default;
};

/// At most this many ports are listed in the window's list.
inline constexpr std::size_t kMaxListedPorts = 20;
/// No limit: every port (the command line's list).
inline constexpr std::size_t kAllPorts = static_cast<std::size_t>(-1);

/// The port numbering of one program. Used on the UI thread.
class CPortList {
 public:
  explicit CPortList(PortRoots roots = {}) : roots_(std::move(roots)) {}

  const PortRoots& Roots() const { return roots_; }
  void SetRoots(PortRoots roots) { roots_ = std::move(roots); }

  /// Registers `device` as COM n for this run only (e.g. a path given on the command line).
  void Register(int comNumber, std::string device);

  bool IsRegistered(int comNumber) const { return registered_.count(comNumber) > 0; }

  /// The path that opens COM n; empty when n is not a port number (n < 1).
  std::string DevicePath(int comNumber) const;

  /// The ports present: registered ones and links whose device exists (by number), then
  /// the USB and ACM devices, then the ttyS ports with a real UART; at most `limit`, each
  /// number once, each with its identity.
  std::vector<PortEntry> Enumerate(std::size_t limit = kMaxListedPorts) const;

  /// The folder of the port links.
  const std::filesystem::path& LinkFolder() const { return roots_.linkFolder; }

 private:
  std::string LabelOf(const std::string& device) const;

  PortRoots roots_;
  std::map<int, std::string> registered_;
};

/// The list text of a port: "COM33 (ttyUSB0)".
std::string PortListText(const PortEntry& entry);
/// The identity in one line for a tooltip: "usb-FTDI_FT232R_A10K5ZQX-if00-port0, USB
/// 0403:6001, serial A10K5ZQX"; empty when nothing is known.
std::string PortIdentityText(const PortIdentity& identity);

/// The port number of a list text: the decimal number after its first three characters.
/// "COM12 (ttyS11)" → 12; a text shorter than four characters or without a number → 0.
int ParseComNumber(std::string_view listText);

// The device scans behind Enumerate (PortListPosix.cpp).
namespace portscan {
struct Link {
  int comNumber;
  std::string target;  // the device the link leads to
};
/// The COM<n> links of `folder` whose target exists, by number.
std::vector<Link> PortLinks(const std::filesystem::path& folder);
/// The k of every <devRoot>/<prefix><k> present (k < limit), ascending.
std::vector<int> DeviceIndexes(const std::filesystem::path& devRoot, std::string_view prefix,
                               int limit);
/// Whether ttyS<k> has a real UART behind it: <sysRoot>/class/tty/ttyS<k>/type is not 0.
bool IsRealUart(const std::filesystem::path& sysRoot, int k);
/// The identity of `device` (links followed): the <devRoot>/serial/by-id link that leads to
/// it, and from <sysRoot>/class/tty/<name>/device upwards the USB device's idVendor,
/// idProduct and serial.
PortIdentity IdentityOf(const PortRoots& roots, const std::string& device);
}  // namespace portscan

}  // namespace orvane
