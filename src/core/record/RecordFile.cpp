#include "core/record/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvane {

namespace {

// Names taken within one second by other recordings; past this many something is wrong.
constexpr int kMaxNumber = 999;

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;  // a regular file that takes nothing: as a full disk
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::string NumberedName(const std::string& wanted, int n) {
  if (n < 2) return wanted;
  const auto slash = wanted.rfind('/');
  auto dot = wanted.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = wanted.size();
  return wanted.substr(0, dot) + "_" + std::to_string(n) + wanted.substr(dot);
}

FileCreateResult CreateNewFile(const std::string& wanted) {
  FileCreateResult result;
  for (int n = 1; n <= kMaxNumber; ++n) {
    const std::string path = NumberedName(wanted, n);
    const int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::close(fd);
      result.path = path;
      return result;
    }
    result.error = errno;
    if (result.error != EEXIST) return result;
  }
  return result;
}

FileAppendResult AppendBlock(const std::string& path, std::string_view bytes, const FileSync& sync) {
  FileAppendResult result;
  // No O_CREAT: a file that vanished is a failure, never silently a new file under a name
  // another recording may hold by now.
  const int fd = OpenRetrying(path, O_WRONLY | O_APPEND);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  result.opened = true;
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    result.error = errno;
    ::close(fd);
    return result;
  }
  result.error = WriteAll(fd, bytes);
  if (result.error == 0) result.error = sync ? sync(fd) : (::fdatasync(fd) == 0 ? 0 : errno);
  if (result.error != 0) {
    // Take the block back whole; it is written again at the next turn.
    if (::ftruncate(fd, before.st_size) != 0) result.cutRowLeft = true;
  } else {
    result.written = true;
  }
  ::close(fd);
  return result;
}

void SyncFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = OpenRetrying(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsPathError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
    case ENAMETOOLONG:
    case EISDIR:
    case ENXIO:
    case ENODEV:
    case EEXIST:  // every numbered name taken
      return true;
    default:
      return false;
  }
}

std::string CurrentExecutablePath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string ErrorText(int error) {
  char buffer[256];
  // GNU strerror_r returns the text (which may or may not live in `buffer`).
  return strerror_r(error, buffer, sizeof buffer);
}

}  // namespace orvane
