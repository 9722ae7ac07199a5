/*
 * Keeps a text file of record paths that the database has not taken yet, shared by several
 * processes. Append, Lines and Remove each hold an exclusive flock on a separate lock file for
 * their whole run, through CSpoolLock, so an append and a rewrite never interleave. Append writes
 * with O_APPEND and syncs before it returns. Remove rereads the file under the lock, so lines
 * appended after a caller's Lines() survive. Paths inside the records folder are stored relative
 * to it, and RecordOf turns a line back into a path.
 */
#include "core/store/RecordSpool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "core/settings/AtomicFile.h"

namespace orvane::store {
namespace {

namespace fs = std::filesystem;

// A spool of a whole day's outage stays far below this.
constexpr std::size_t kMaxSpoolBytes = 64u << 20;

// Reads errno, so it must be called before any other call that may change it.
std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

/// An open descriptor, closed when it goes.
class CFd {
 public:
  explicit CFd(int fd) : fd_(fd) {}
  ~CFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

/// The spool's lock, held from construction to destruction (closing the file releases it).
class CSpoolLock {
 public:
  // The lock file is only opened and locked here, never written, replaced or removed.
  explicit CSpoolLock(const fs::path& lockFile)
      : fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_.Get() < 0) {
      error_ = Why("cannot open " + lockFile.string());
      return;
    }
    // flock blocks until every other holder lets go; a signal only restarts the wait.
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      error_ = Why("cannot lock " + lockFile.string());
      return;
    }
  }
  bool Held() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  CFd fd_;
  std::string error_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes is taken as failure, so the loop cannot spin forever.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Blank lines are dropped and never reach a caller.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

CRecordSpool::CRecordSpool(fs::path recordsFolder) : folder_(std::move(recordsFolder)) {}

bool CRecordSpool::Append(const fs::path& record) {
  std::error_code ec;
  const fs::path folder = fs::absolute(folder_, ec).lexically_normal();
  const fs::path whole = fs::absolute(record, ec).lexically_normal();
  const fs::path inside = whole.lexically_relative(folder);
  // lexically_relative gives an empty path when no relative path exists, and a leading ".." means
  // the record lies outside the folder. For example, with folder /r, the record /r/line7/a.json
  // gives "line7/a.json", while /x/a.json gives "../x/a.json", so its absolute path is kept
  // instead.
  const bool relative = !inside.empty() && *inside.begin() != "..";
  const std::string line = (relative ? inside : whole).string();
  // A line break in the path would split one record into two lines.
  if (line.find('\n') != std::string::npos)
    return Fail("a record whose path holds a line break cannot be spooled: " + whole.string());

  const CSpoolLock lock(folder_ / kLockName);
  if (!lock.Held()) return Fail(lock.Error());
  // O_APPEND puts each write at the end, even if another descriptor has grown the file.
  const CFd fd(::open(File().c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (fd.Get() < 0) return Fail(Why("cannot open " + File().string()));
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return Fail(Why("cannot read " + File().string()));
  // A line cut short by a crash gets its end, so this one does not join it.
  std::string text = line + "\n";
  char last = '\n';
  // Reads the file's last byte; when that byte cannot be read, it is taken to end a line.
  if (info.st_size > 0 && ::pread(fd.Get(), &last, 1, info.st_size - 1) != 1) last = '\n';
  // Example: a spool "a.json\nb.js" left by a crash gets "\nc.json\n" appended, so "b.js" and
  // "c.json" stay on separate lines.
  if (last != '\n') text.insert(text.begin(), '\n');
  if (!WriteAll(fd.Get(), text) || ::fdatasync(fd.Get()) != 0) {
    const std::string why = Why("cannot write " + File().string());
    // A part of a line would make the next one unreadable: the spool goes back as it was.
    return Fail(::ftruncate(fd.Get(), info.st_size) == 0 ? why : why + " (and cannot undo a part of a line)");
  }
  return true;
}

std::optional<std::vector<std::string>> CRecordSpool::Lines() {
  const CSpoolLock lock(folder_ / kLockName);
  if (!lock.Held()) {
    Fail(lock.Error());
    return std::nullopt;
  }
  const FileReadResult file = ReadSmallFile(File().string(), kMaxSpoolBytes);
  // No spool means nothing is waiting, which is not an error.
  if (file.status == FileReadStatus::Missing) return std::vector<std::string>{};
  if (file.status != FileReadStatus::Ok) {
    Fail("cannot read " + File().string());
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::set<std::string> seen;
  for (std::string& line : SplitLines(file.bytes))
    if (seen.insert(line).second) lines.push_back(std::move(line));
  return lines;
}

bool CRecordSpool::Remove(const std::set<std::string>& done) {
  // Nothing to remove needs neither the lock nor the file.
  if (done.empty()) return true;
  const CSpoolLock lock(folder_ / kLockName);
  if (!lock.Held()) return Fail(lock.Error());
  const FileReadResult file = ReadSmallFile(File().string(), kMaxSpoolBytes);
  if (file.status == FileReadStatus::Missing) return true;
  if (file.status != FileReadStatus::Ok) return Fail("cannot read " + File().string());
  std::string kept;
  for (const std::string& line : SplitLines(file.bytes))
    if (!done.count(line)) kept += line + "\n";
  // The file goes when no line is left, and a file already gone counts as done.
  if (kept.empty()) {
    if (::unlink(File().c_str()) != 0 && errno != ENOENT) return Fail(Why("cannot remove " + File().string()));
    return true;
  }
  // Unchanged content is not rewritten. A file that differs only in blank lines or a missing final
  // line break is rewritten in the normal form.
  if (kept == file.bytes) return true;
  if (!ReplaceFileAtomically(File().string(), kept)) return Fail("cannot rewrite " + File().string());
  return true;
}

bool CRecordSpool::Fail(std::string why) {
  error_ = std::move(why);
  return false;
}

fs::path CRecordSpool::RecordOf(const std::string& line) const {
  const fs::path path(line);
  // A relative line is joined to the folder exactly as given to the constructor; it is not made
  // absolute.
  return path.is_absolute() ? path : folder_ / path;
}

}  // namespace orvane::store
