#pragma once
// The file system calls of the recorder (POSIX). Files are only ever appended to.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

struct FileAppendResult {
  bool opened = false;      // false: the file could not be opened; nothing was written
  std::size_t written = 0;  // bytes written, also when the write stopped part way
  int error = 0;            // errno of the failed open or write; 0 when all bytes went out
};

/// Appends `bytes` to the file at `path`, creating it (mode 0644) if missing and never
/// truncating it. Retries interrupted and short writes until all bytes are out or a write fails.
FileAppendResult AppendToFile(const std::string& path, std::string_view bytes);

/// Size of the file at `path`; nullopt when nothing is there.
std::optional<std::uint64_t> FileSize(const std::string& path);

/// True when something (a file, a folder) exists at `path`.
bool PathExists(const std::string& path);

/// True for open errors that mean the place itself is unusable (missing or read-only folder,
/// no permission, a file where a folder should be); false for passing trouble such as a full
/// disk or too many open files.
bool IsPathError(int error);

/// The running program's own path; empty when it cannot be found.
std::string CurrentExecutablePath();

/// The system's text for an errno value.
std::string ErrorText(int error);

}  // namespace orvane
