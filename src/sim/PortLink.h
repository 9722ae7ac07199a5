#pragma once
// Registering a device as port COM n: the symbolic link COM<n> in the folder where the tool
// looks for port links (a runtime root's config/ports, or the installed tool's
// ~/.config/orvane/ports).

#include <filesystem>
#include <string>

namespace orvane::sim {

/// The link folder of a runtime root: <root>/config/ports.
std::filesystem::path RootLinkFolder(const std::filesystem::path& root);

/// The link of COM `com` in `folder`.
std::filesystem::path PortLinkPathIn(const std::filesystem::path& folder, int com);
/// Links COM `com` in `folder` (made when missing) to `device`. A link whose device is gone
/// is replaced; a working one is not (false, with the reason in `error`).
bool CreatePortLinkIn(const std::filesystem::path& folder, int com, const std::string& device,
                      std::string* error);
/// Removes the link if it still leads to `device` (another module may have taken over).
void RemovePortLinkIn(const std::filesystem::path& folder, int com, const std::string& device);

// The same for the runtime root `root`.
std::filesystem::path PortLinkPath(const std::filesystem::path& root, int com);
bool CreatePortLink(const std::filesystem::path& root, int com, const std::string& device,
                    std::string* error);
void RemovePortLink(const std::filesystem::path& root, int com, const std::string& device);

}  // namespace orvane::sim
