#pragma once
// Where a program keeps and finds its files. Each program decides this once, in main(),
// from its own path, and hands the result down; nothing looks at the working directory.
//
// Portable layout — the program's folder has ../config beside it (the build tree, a copied
// folder): everything lives in that runtime root, root/{config,data,picture}, and the
// program creates none of those folders.
//
// Installed layout — otherwise: settings and port links in $XDG_CONFIG_HOME/orvane
// (~/.config/orvane), shipped files in ../share/orvane relative to the program (so a
// relocated or staged install works), recordings in <documents>/Orvane and pictures in
// <pictures>/Orvane, the user folders read from user-dirs.dirs as xdg-user-dir reads them.
// These folders are created when first needed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct AppPaths {
  enum class Layout { Portable, Installed };

  Layout layout = Layout::Portable;
  std::filesystem::path configFolder;   // Config.ini and the port links
  std::filesystem::path sharedFolder;   // the shipped skin and 3D model
  std::filesystem::path dataFolder;     // recordings, unless the PATH setting says otherwise
  std::filesystem::path pictureFolder;  // chart pictures

  std::filesystem::path SettingsFile() const { return configFolder / "Config.ini"; }
  /// The folder of the COM<n> links that register a device as a port.
  std::filesystem::path PortLinkFolder() const { return configFolder / "ports"; }
  std::filesystem::path SkinFile() const { return sharedFolder / "Com.smf"; }
  std::filesystem::path ModelFile() const { return sharedFolder / "Mod.3DS"; }
  /// Whether the program makes a missing folder before it writes there. A portable root
  /// brings its folders; an installed program finds the user's home without them.
  bool CreatesFolders() const { return layout == Layout::Installed; }

  /// The portable layout of the runtime root `root`.
  static AppPaths Portable(const std::filesystem::path& root);

  bool operator==(const AppPaths&) const = default;
};

/// What the installed layout depends on besides the program's path.
struct UserEnvironment {
  std::filesystem::path home;  // the user's home folder
  std::string xdgConfigHome;   // $XDG_CONFIG_HOME as set (empty, or relative: not used)
};

/// The layout of the program at `executable` (an absolute path, as /proc/self/exe gives it).
AppPaths ResolveAppPaths(const std::filesystem::path& executable, const UserEnvironment& env);

/// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
/// ~/.config.
std::filesystem::path ConfigHome(const UserEnvironment& env);

/// The folder user-dirs.dirs text gives for `name` ("DOCUMENTS", "PICTURES"): the last line
/// XDG_<name>_DIR="$HOME/..." or XDG_<name>_DIR="/..."; nullopt when there is none.
std::optional<std::filesystem::path> UserDirFromText(std::string_view text, std::string_view name,
                                                     const std::filesystem::path& home);

/// The running program's path (/proc/self/exe); empty when it cannot be read.
std::filesystem::path CurrentExecutable();
/// $HOME (the password database's home when it is unset) and $XDG_CONFIG_HOME.
UserEnvironment CurrentUserEnvironment();
/// ResolveAppPaths for this process.
AppPaths CurrentAppPaths();

/// Makes `folder` and the folders above it when missing. False when it is not a folder
/// afterwards; `reason` then says why ("Permission denied", "Not a directory", …).
bool EnsureFolder(const std::filesystem::path& folder, std::string* reason);

}  // namespace orvane
