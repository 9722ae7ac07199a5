#pragma once
// The settings file: one section "Config" of an INI file, by default "../config/Config.ini"
// relative to the working directory (not to the program's folder). Used on the UI thread.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/settings/IniStore.h"
#include "core/settings/SettingsKeys.h"

namespace orvane {

class CIniFile {
 public:
  static constexpr std::string_view kDefaultPath = "../config/Config.ini";
  static constexpr std::string_view kSection = "Config";
  /// Values are read as into a buffer of this many characters with its terminator, so at
  /// most kMaxValueLength - 1 bytes; longer values are not written.
  static constexpr std::size_t kMaxValueLength = 1024;

  CIniFile() : CIniFile(std::string(kDefaultPath)) {}
  explicit CIniFile(std::string path) : store_(std::move(path)) {}
  virtual ~CIniFile() = default;

  const std::string& Path() const { return store_.Path(); }
  bool Exists() const { return store_.Exists(); }

  /// The value of `key`, cut to `bufferSize - 1` bytes; `fallback` when the key is missing.
  std::string ReadString(std::string_view key, std::string_view fallback = {},
                         std::size_t bufferSize = kMaxValueLength) const;
  int ReadInt(std::string_view key, int fallback) const;
  /// Writes one key; false when the write failed (nothing changed then).
  bool WriteString(std::string_view key, std::string_view text);
  /// Writes the value as decimal text ("%d").
  bool WriteInt(std::string_view key, int value);

  // The same through the key table, with the key's missing-value default.
  std::string Read(const settings::TextKey& key) const { return ReadString(key.name, key.missing); }
  int Read(const settings::IntKey& key) const { return ReadInt(key.name, key.missing); }

 private:
  CIniStore store_;
};

}  // namespace orvane
