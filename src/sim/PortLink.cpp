#include "PortLink.h"

#include <system_error>

namespace orvane::sim {

namespace fs = std::filesystem;

fs::path PortLinkPath(const fs::path& root, int com) {
  return root / "config" / "ports" / ("COM" + std::to_string(com));
}

bool CreatePortLink(const fs::path& root, int com, const std::string& device, std::string* error) {
  const fs::path link = PortLinkPath(root, com);
  std::error_code code;
  fs::create_directories(link.parent_path(), code);
  if (code) {
    *error = link.parent_path().string() + ": " + code.message();
    return false;
  }
  if (fs::is_symlink(link, code) || fs::exists(link, code)) {
    if (fs::read_symlink(link, code) == device) return true;  // already ours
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

void RemovePortLink(const fs::path& root, int com, const std::string& device) {
  const fs::path link = PortLinkPath(root, com);
  std::error_code code;
  if (fs::is_symlink(link, code) && fs::read_symlink(link, code) == device) fs::remove(link, code);
}

}  // namespace orvane::sim
