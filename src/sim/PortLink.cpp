/*
 * Maps a COM number to a symbolic link COM<n> in a link folder and makes or removes that link to a
 * device path; the root-based functions only put <root>/config/ports in front of the folder-based
 * ones. Creation refuses to replace a link whose target still exists, and removal touches a link
 * only while it still leads to the given device.
 */
#include "PortLink.h"

#include <system_error>

namespace orvane::sim {

namespace fs = std::filesystem;

fs::path RootLinkFolder(const fs::path& root) { return root / "config" / "ports"; }

fs::path PortLinkPathIn(const fs::path& folder, int com) {
  // COM 3 gives <folder>/COM3.
  return folder / ("COM" + std::to_string(com));
}

bool CreatePortLinkIn(const fs::path& folder, int com, const std::string& device,
                      std::string* error) {
  const fs::path link = PortLinkPathIn(folder, com);
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) {
    *error = folder.string() + ": " + code.message();
    return false;
  }
  if (fs::is_symlink(link, code) || fs::exists(link, code)) {
    if (fs::read_symlink(link, code) == device) return true;  // already ours
    // exists follows the link: it is true when the target is present, or when the entry is not a
    // link at all, so only a dangling link falls through to be replaced.
    if (fs::exists(link, code)) {
      *error = link.string() + " already leads to " + fs::read_symlink(link, code).string() +
               ", which is present";
      return false;
    }
    fs::remove(link, code);  // left behind by a module that is gone
  }
  fs::create_symlink(device, link, code);
  if (code) {
    *error = link.string() + ": " + code.message();
    return false;
  }
  return true;
}

void RemovePortLinkIn(const fs::path& folder, int com, const std::string& device) {
  const fs::path link = PortLinkPathIn(folder, com);
  std::error_code code;
  if (fs::is_symlink(link, code) && fs::read_symlink(link, code) == device) fs::remove(link, code);
}

fs::path PortLinkPath(const fs::path& root, int com) {
  return PortLinkPathIn(RootLinkFolder(root), com);
}

bool CreatePortLink(const fs::path& root, int com, const std::string& device, std::string* error) {
  return CreatePortLinkIn(RootLinkFolder(root), com, device, error);
}

void RemovePortLink(const fs::path& root, int com, const std::string& device) {
  RemovePortLinkIn(RootLinkFolder(root), com, device);
}

}  // namespace orvane::sim
