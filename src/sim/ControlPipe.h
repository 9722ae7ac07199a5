#pragma once
// The control pipe of a running simulator: a named pipe (FIFO) that anyone may write lines
// into, e.g. `echo "heading 90" > PATH`. Held open for reading and writing, so it never
// reports an end when a writer closes.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orvane::sim {

class CControlPipe {
 public:
  /// Longest line taken; a longer one is cut there.
  static constexpr std::size_t kMaxLine = 200;

  /// Opens the pipe at `path`, making it when nothing is there. Null on failure (also when
  /// `path` is something other than a pipe), with the reason in `error`.
  static std::unique_ptr<CControlPipe> Open(const std::filesystem::path& path, std::string* error);
  /// Closes it, and removes it when Open made it.
  ~CControlPipe();
  CControlPipe(const CControlPipe&) = delete;
  CControlPipe& operator=(const CControlPipe&) = delete;

  /// Non-blocking; readable when lines have arrived.
  int Fd() const { return fd_; }
  /// The complete lines that arrived since the last call, without their newlines; a line
  /// not yet ended waits for the rest.
  std::vector<std::string> ReadLines();

 private:
  CControlPipe(int fd, std::filesystem::path path, bool made)
      : fd_(fd), path_(std::move(path)), made_(made) {}
  int fd_;
  std::filesystem::path path_;
  bool made_;
  std::string partial_;
};

}  // namespace orvane::sim
