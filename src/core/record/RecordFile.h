#pragma once
// The file system calls of the recorder (POSIX). A recording's files are created exclusively,
// so two recordings never share one, and are only ever appended to, a whole block at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

/// Flushes a file's data to the disk; returns 0 or an errno value. Tests put a slow or
/// failing one in place of fdatasync.
using FileSync = std::function<int(int fd)>;

struct [[nodiscard]] FileCreateResult {
  std::string path;  // the file created; empty when none could be
  int error = 0;     // errno of the failed creation
};

/// Creates an empty file (mode 0644) named `wanted`, or — when that name is taken —
/// "<stem>_2.csv", "<stem>_3.csv" … : a name another recording holds is never reused.
FileCreateResult CreateNewFile(const std::string& wanted);

/// `wanted` with the number `n` before its extension ("a/X_1.csv", 2 → "a/X_1_2.csv");
/// `wanted` itself for n < 2.
std::string NumberedName(const std::string& wanted, int n);

struct [[nodiscard]] FileAppendResult {
  bool opened = false;  // false: the file could not be opened; nothing was written
  bool written = false; // every byte is in the file and flushed to the disk
  int error = 0;        // errno of the failed open, write or flush
  bool cutRowLeft = false;  // a failed write could not be taken back: the file may end in a cut row
};

/// Appends `bytes` to the existing file at `path` and flushes it to the disk with `sync`
/// (fdatasync when empty). All or nothing: when a write or the flush fails, the file is cut
/// back to its size before, so it never ends in part of a block.
FileAppendResult AppendBlock(const std::string& path, std::string_view bytes, const FileSync& sync);

/// Flushes the folder holding `path`, so a newly created file's name survives a crash.
void SyncFolderOf(const std::string& path);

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
