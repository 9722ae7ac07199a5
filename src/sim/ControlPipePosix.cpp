/*
 * Makes or reuses a named pipe and reads newline-ended lines from it without blocking. Open
 * creates the FIFO when the path is free, checks that what is there is a FIFO, and opens it
 * read-write; the made flag lets the destructor remove only a pipe Open created. ReadLines drains
 * what is buffered and keeps an unfinished line in partial_ for the next call.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ControlPipe.h"

namespace orvane::sim {

std::unique_ptr<CControlPipe> CControlPipe::Open(const std::filesystem::path& path,
                                                 std::string* error) {
  const auto fail = [&](const std::string& why) {
    *error = path.string() + ": " + why;
    return nullptr;
  };
  bool made = false;
  if (mkfifo(path.c_str(), 0600) == 0)
    made = true;
  else if (errno != EEXIST)
    return fail(std::strerror(errno));
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
  if (!S_ISFIFO(info.st_mode)) return fail("exists and is not a named pipe");
  // Read and write: opening never waits for a writer, and the pipe never ends.
  const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const std::string why = std::strerror(errno);
    // Only a pipe this call created is removed; the error text was taken first because unlink may
    // change errno.
    if (made) unlink(path.c_str());
    return fail(why);
  }
  return std::unique_ptr<CControlPipe>(new CControlPipe(fd, path, made));
}

CControlPipe::~CControlPipe() {
  close(fd_);
  if (made_) unlink(path_.c_str());
}

std::vector<std::string> CControlPipe::ReadLines() {
  std::vector<std::string> lines;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') {
        lines.push_back(std::move(partial_));
        partial_.clear();
      } else if (partial_.size() < kMaxLine) {
        partial_.push_back(buffer[i]);
      }
    }
  }
  return lines;
}

}  // namespace orvane::sim
