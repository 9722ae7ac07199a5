#pragma once
// Registering a device as port COM n of a runtime root: the link <root>/config/ports/COM<n>.

#include <filesystem>
#include <string>

namespace orvane::sim {

std::filesystem::path PortLinkPath(const std::filesystem::path& root, int com);

/// Links COM `com` of `root` to `device`. A link whose device is gone is replaced; a
/// working one is not (false, with the reason in `error`).
bool CreatePortLink(const std::filesystem::path& root, int com, const std::string& device,
                    std::string* error);

/// Removes the link if it still leads to `device` (another module may have taken over).
void RemovePortLink(const std::filesystem::path& root, int com, const std::string& device);

}  // namespace orvane::sim
