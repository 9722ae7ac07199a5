#pragma once
// Whole-file reads and atomic whole-file replacement for small files (settings), on POSIX.
// A reader never sees a half-written file: the new bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the old one.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

enum class FileReadStatus {
  Ok,
  Missing,  // nothing at the path, or a folder on the way is missing
  Failed,   // unreadable, not a regular file, or larger than the limit
};

struct FileReadResult {
  FileReadStatus status = FileReadStatus::Missing;
  std::string bytes;
};

/// Reads a regular file of at most `maxBytes` bytes. Never blocks on a FIFO or device.
FileReadResult ReadSmallFile(const std::string& path, std::size_t maxBytes);

/// True when a regular file (or a link to one) is at `path`.
bool RegularFileExists(const std::string& path);

/// Replaces the file at `path` with `bytes`: a temporary file beside it, fsync, rename, then
/// fsync of the folder. The folder must exist; it is never created. An existing file keeps
/// its permission bits; a symbolic link stays a link and its target is replaced. Returns
/// false when anything fails — then the old file is untouched and no temporary file is left.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace orvane
