#pragma once
// An INI file on disk, read and written one key at a time like the Windows profile calls:
// every read looks at the file as it is now, every write changes only the key asked for and
// replaces the file atomically. Missing or unreadable files and keys read as missing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class CIniStore {
 public:
  /// Files larger than this are not read (and not overwritten): settings are a few lines.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  explicit CIniStore(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  bool Exists() const;

  /// The trimmed value, or nullopt when the file or the key is missing or unreadable.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  /// The value, or `fallback` when the key is missing. An empty value is returned as empty.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  /// The leading decimal number of the value; `fallback` when the key is missing or empty.
  int ReadInt(std::string_view section, std::string_view key, int fallback) const;

  /// Sets one key, keeping every other byte of the file. Fails (false, file untouched) when
  /// the folder is missing, the file cannot be read or replaced, or the names or the value
  /// cannot be stored on one line.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

 private:
  std::string path_;
};

}  // namespace orvane
