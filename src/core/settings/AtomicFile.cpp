/*
 * Implements small-file reads and crash-safe whole-file replacement over raw POSIX descriptors. A
 * descriptor wrapper closes on every exit path, and its Close lets the replace path see the close
 * result before renaming. ReplaceFileAtomically follows a symbolic link to its final target and
 * exclusively creates a hidden temporary beside it. It then writes the bytes, copies the old
 * permission bits, fsyncs, closes, renames over the target and fsyncs the folder. ReadSmallFile
 * opens without blocking, rejects anything that is not a regular file or is over the limit by
 * fstat, and checks the limit again while reading.
 */
#include "core/settings/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace orvane {
namespace {

// Owns one descriptor, negative meaning none; copying is deleted so only one owner ever closes it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  /// Closes now and reports the result (a late write error shows up here).
  bool Close() {
    const int fd = fd_;
    // The descriptor is released before closing, so the destructor never closes it a second time,
    // even when close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take fewer bytes than asked; the loop drops the written prefix and writes the
    // rest. EINTR retries, and any other error fails.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// "a/b.ini" gives "a", "/b.ini" gives "/", and "b.ini" gives "." for the folder fsync.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a write must replace: the path itself, or the end of its chain of links.
bool ResolveTarget(const std::string& path, std::string& target) {
  struct stat info {};
  // lstat looks at the link itself, not what it points to. A missing path is accepted so a new
  // file can be created there; any other error fails.
  if (::lstat(path.c_str(), &info) != 0) {
    target = path;
    return errno == ENOENT;
  }
  if (!S_ISLNK(info.st_mode)) {
    target = path;
    return true;
  }
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return false;  // a dangling link is not followed
  target = resolved;
  return true;
}

// Target "cfg/Config.ini" in process 412 with counter 3 gives "cfg/.Config.ini.412.3.tmp". The
// file sits in the same folder, so rename stays on one file system; the pid separates processes
// and the atomic counter separates calls within one.
std::string TemporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = target.rfind('/');
  const bool bare = slash == std::string::npos;
  const std::string folder = bare ? std::string() : target.substr(0, slash + 1);
  const std::string name = bare ? target : target.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(::getpid()) + "." +
         std::to_string(counter.fetch_add(1)) + ".tmp";
}

void SyncFolder(const std::string& folder) {
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) ::fsync(fd.Get());  // best effort: some file systems refuse it
}

}  // namespace

FileReadResult ReadSmallFile(const std::string& path, std::size_t maxBytes) {
  FileReadResult result;
  // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; O_NOCTTY keeps a terminal
  // from becoming the controlling terminal.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) {
    result.status = (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::Missing
                                                          : FileReadStatus::Failed;
    return result;
  }
  struct stat info {};
  // Set before the checks so that each early return reports Failed.
  result.status = FileReadStatus::Failed;
  // fstat inspects the descriptor already opened, so the file checked is the file read.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<unsigned long long>(info.st_size) > maxBytes)
    return result;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return FileReadResult{FileReadStatus::Failed, {}};
    }
    if (got == 0) break;
    // With maxBytes 10 and a file that was 8 bytes at fstat, a read that brings the total to 12
    // fails rather than returning a truncated file.
    if (result.bytes.size() + static_cast<std::size_t>(got) > maxBytes)
      return FileReadResult{FileReadStatus::Failed, {}};  // it grew while we read
    result.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  result.status = FileReadStatus::Ok;
  return result;
}

bool RegularFileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  std::string target;
  if (!ResolveTarget(path, target)) return false;

  struct stat old {};
  // With no file at the target, replacing is false and the new file gets mode 0666 reduced by the
  // umask.
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return false;  // never rename over a folder or device

  std::string temporary;
  int rawFd = -1;
  // Up to 16 names are tried. Only EEXIST moves on to the next name; O_EXCL with O_CREAT also
  // fails when a link sits at the name.
  for (int attempt = 0; attempt < 16 && rawFd < 0; ++attempt) {
    temporary = TemporaryName(target);
    rawFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (rawFd < 0 && errno != EEXIST) return false;  // e.g. the folder is missing
  }
  if (rawFd < 0) return false;
  FileDescriptor fd(rawFd);

  bool ok = WriteAll(fd.Get(), bytes);
  // Only the permission bits 07777 are copied, not the owner.
  if (ok && replacing) ok = ::fchmod(fd.Get(), old.st_mode & 07777) == 0;
  ok = ok && ::fsync(fd.Get()) == 0;
  // Close runs even after a failure so the descriptor is released. Its result counts because some
  // file systems report a write error only at close. The fsync comes before the rename, so the
  // renamed file already has its bytes on disk.
  ok = fd.Close() && ok;
  // rename replaces the target in one step, so readers see either the old file or the new one.
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The folder fsync makes the rename durable; its result is ignored, so true stands once the
  // rename succeeded.
  SyncFolder(FolderOf(target));
  return true;
}

}  // namespace orvane
