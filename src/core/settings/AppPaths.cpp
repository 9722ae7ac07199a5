/*
 * Works out the program's folders from its own path and the user's environment. ResolveAppPaths
 * picks the portable layout when a config folder sits beside the program's folder. Otherwise it
 * builds the installed layout from ConfigHome and UserDir. UserDir reads user-dirs.dirs through
 * ReadSmallFile, parses it with UserDirFromText and falls back to a fixed folder under home.
 * CurrentAppPaths feeds ResolveAppPaths the path from /proc/self/exe and the process environment,
 * and EnsureFolder makes a folder on demand.
 */
#include "core/settings/AppPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/settings/AtomicFile.h"

namespace orvane {

namespace fs = std::filesystem;

namespace {

// user-dirs.dirs is a few lines; anything much larger is not one.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

// Strips spaces and tabs at both ends, and a trailing carriage return as well, so CRLF lines match
// like LF ones.
std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The value between the double quotes, with the shell's backslash escapes undone; nullopt
// when it is not one quoted word.
std::optional<std::string> Unquote(std::string_view value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // An unescaped quote inside means the value is more than one quoted word: "a"b" gives nullopt.
    if (value[i] == '"') return std::nullopt;
    // A backslash makes the next character literal, so \" keeps a quote; a lone backslash at the
    // very end is kept as it is.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out.push_back(value[i]);
  }
  return out;
}

fs::path UserDir(const UserEnvironment& env, std::string_view name, std::string_view fallback) {
  // Any read failure or missing entry falls back to home/fallback, e.g. ~/Documents.
  const FileReadResult file =
      ReadSmallFile((ConfigHome(env) / "user-dirs.dirs").string(), kMaxUserDirsBytes);
  if (file.status == FileReadStatus::Ok) {
    if (auto dir = UserDirFromText(file.bytes, name, env.home)) return *dir;
  }
  return env.home / fallback;
}

}  // namespace

AppPaths AppPaths::Portable(const fs::path& root) {
  return {Layout::Portable, root / "config", root / "config", root / "data", root / "picture"};
}

fs::path ConfigHome(const UserEnvironment& env) {
  // Relative values are invalid for the base directory rules and are ignored.
  if (!env.xdgConfigHome.empty() && env.xdgConfigHome.front() == '/') return env.xdgConfigHome;
  return env.home / ".config";
}

AppPaths ResolveAppPaths(const fs::path& executable, const UserEnvironment& env) {
  const fs::path bin = executable.parent_path();
  const fs::path root = bin.parent_path();
  std::error_code error;
  // An empty executable path never counts as portable; an error from is_directory counts as no
  // folder.
  if (!executable.empty() && fs::is_directory(bin / ".." / "config", error))
    return AppPaths::Portable(root);
  AppPaths paths;
  paths.layout = AppPaths::Layout::Installed;
  paths.configFolder = ConfigHome(env) / "orvane";
  // With no program path the shared folder stays empty, because it is only found relative to the
  // program.
  if (!executable.empty()) paths.sharedFolder = root / "share" / "orvane";
  paths.dataFolder = UserDir(env, "DOCUMENTS", "Documents") / "Orvane";
  paths.pictureFolder = UserDir(env, "PICTURES", "Pictures") / "Orvane";
  return paths;
}

std::optional<fs::path> UserDirFromText(std::string_view text, std::string_view name,
                                        const fs::path& home) {
  // For "DOCUMENTS" the key is XDG_DOCUMENTS_DIR=.
  const std::string key = "XDG_" + std::string(name) + "_DIR=";
  std::optional<fs::path> found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = TrimSpace(text.substr(0, end));
    // On the last line without a newline, end is npos: substr took the whole rest and all of the
    // text is consumed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.starts_with(key)) continue;  // comments and other folders
    const auto value = Unquote(TrimSpace(line.substr(key.size())));
    if (!value) continue;
    // The two forms the file may hold; a later line overrides an earlier one, as in a shell.
    const std::string_view v = *value;
    if (v == "$HOME" || v.starts_with("$HOME/")) {
      const std::string_view rest = v.substr(std::string_view("$HOME").size());
      // "$HOME" gives rest "" and "$HOME/" gives "/", both home; "$HOME/Docs" gives home/"Docs".
      found = rest.size() <= 1 ? home : home / fs::path(rest.substr(1));
    } else if (v.starts_with('/')) {
      found = fs::path(v);
    }
  }
  return found;
}

fs::path CurrentExecutable() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : path;
}

UserEnvironment CurrentUserEnvironment() {
  UserEnvironment env;
  // A HOME that is not absolute is treated as unset.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    env.home = home;
  } else {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit, and 16384 bytes are used then; if the lookup fails
    // the home stays empty.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir)
      env.home = result->pw_dir;
  }
  // Stored as given, even when relative; ConfigHome does the filtering.
  if (const char* config = std::getenv("XDG_CONFIG_HOME")) env.xdgConfigHome = config;
  return env;
}

AppPaths CurrentAppPaths() { return ResolveAppPaths(CurrentExecutable(), CurrentUserEnvironment()); }

bool EnsureFolder(const fs::path& folder, std::string* reason) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  if (folder.empty()) {
    // An empty path cannot be created and is reported as no such file.
    if (reason) *reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
    return false;
  }
  fs::create_directories(folder, error);
  if (!error && fs::is_directory(folder, error)) return true;
  // A file where the folder should be leaves no error code of its own.
  if (!error) error = std::make_error_code(std::errc::not_a_directory);
  // Callers may pass a null reason to skip the message.
  if (reason) *reason = error.message();
  return false;
}

}  // namespace orvane
