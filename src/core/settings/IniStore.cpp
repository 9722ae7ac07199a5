/*
 * Backs each key access with a whole-file read and no cache. Every Read re-reads and re-parses the
 * file through CIniText. WriteString reads the file, edits it in memory and writes it back through
 * ReplaceFileAtomically.
 */
#include "core/settings/IniStore.h"

#include "core/settings/AtomicFile.h"
#include "core/settings/IniText.h"

namespace orvane {

bool CIniStore::Exists() const { return RegularFileExists(path_); }

std::optional<std::string> CIniStore::Read(std::string_view section, std::string_view key) const {
  FileReadResult file = ReadSmallFile(path_, kMaxFileBytes);
  if (file.status != FileReadStatus::Ok) return std::nullopt;
  const CIniText text(std::move(file.bytes));
  const std::optional<std::string_view> value = text.Find(section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

std::string CIniStore::ReadString(std::string_view section, std::string_view key,
                                  std::string_view fallback) const {
  return Read(section, key).value_or(std::string(fallback));
}

int CIniStore::ReadInt(std::string_view section, std::string_view key, int fallback) const {
  const std::optional<std::string> value = Read(section, key);
  // A missing key passes nullopt, so ProfileInt returns the fallback.
  return ProfileInt(value ? std::optional<std::string_view>(*value) : std::nullopt, fallback);
}

bool CIniStore::WriteString(std::string_view section, std::string_view key,
                            std::string_view value) {
  FileReadResult file = ReadSmallFile(path_, kMaxFileBytes);
  // A file we cannot read is not replaced: that would lose whatever it holds.
  if (file.status == FileReadStatus::Failed) return false;
  // A missing file leaves the bytes empty, so Set builds a new text holding only the header and
  // the key.
  CIniText text(std::move(file.bytes));
  const std::string before = text.Text();
  if (!text.Set(section, key, value)) return false;
  // An existing file whose text did not change already holds this value; returning without writing
  // leaves the file as it was.
  if (file.status == FileReadStatus::Ok && text.Text() == before) return true;
  return ReplaceFileAtomically(path_, text.Text());
}

}  // namespace orvane
