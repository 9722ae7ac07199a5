/*
 * Gives each unit its own records folder, claimed and locked for a run. Open tries the names base,
 * base-2 and so on up to base-1000. A folder whose unit-id file it creates exclusively, or whose
 * file already holds exactly this id, is taken. Any other failure stops the search. The folder's
 * .lock file is then flocked without waiting, and held until the object is destroyed. History
 * reads the attempt-N.json files there, and NextAttempt numbers the next run after the highest
 * one.
 */
#include "core/plan/UnitFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/plan/TestRecord.h"
#include "core/settings/AtomicFile.h"

namespace orvane::plan {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIdFile = "unit-id";
constexpr const char* kLockFile = ".lock";
constexpr std::size_t kMaxIdBytes = 4096;
// Caps the namesake search at base-1000.
constexpr int kMaxNamesakes = 1000;

/// The attempt number of "attempt-<n>.json"; 0 for any other name.
int AttemptOf(const std::string& name) {
  constexpr std::string_view kPrefix = "attempt-", kSuffix = ".json";
  // "attempt-.json" is rejected by the length check. "attempt-12.json" gives 12.
  if (name.size() <= kPrefix.size() + kSuffix.size() || name.rfind(kPrefix, 0) != 0 ||
      name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return 0;
  const std::string digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // At most six digits keeps stoi within int. "attempt-0.json" gives 0 and so is not counted.
  if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
  return std::stoi(digits);
}

/// Claims `folder` for `unitId`, or finds it already the unit's. False when it belongs to
/// another unit.
bool Claim(const fs::path& folder, const std::string& unitId, std::string& error) {
  std::error_code ec;
  // An already existing folder is not an error here; only a real failure sets ec.
  fs::create_directory(folder, ec);
  if (ec) {
    error = "cannot make the unit's folder " + folder.string() + ": " + ec.message();
    return false;
  }
  const fs::path idFile = folder / kIdFile;
  // The first run of the unit writes its id, exclusively: two runs never both claim it.
  const int fd = ::open(idFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const bool written = ::write(fd, unitId.data(), unitId.size()) == static_cast<ssize_t>(unitId.size());
    ::close(fd);
    if (!written) error = "cannot write " + idFile.string();
    return written;
  }
  if (errno != EEXIST) {
    error = "cannot write " + idFile.string() + ": " + std::strerror(errno);
    return false;
  }
  const FileReadResult held = ReadSmallFile(idFile.string(), kMaxIdBytes);
  // False with an empty error means the folder is another unit's, and Open then tries the next
  // name. A read failure also lands here.
  return held.status == FileReadStatus::Ok && held.bytes == unitId;
}

}  // namespace

std::optional<CUnitFolder> CUnitFolder::Open(const fs::path& records, const std::string& unitId,
                                             std::string& error) {
  const std::string base = SanitiseUnitId(unitId);
  fs::path folder;
  for (int n = 1; n <= kMaxNamesakes && folder.empty(); ++n) {
    const fs::path candidate = records / (n == 1 ? base : base + "-" + std::to_string(n));
    // Cleared each round so a mismatch moves on, while any error Claim sets ends the search.
    error.clear();
    if (Claim(candidate, unitId, error)) folder = candidate;
    if (!error.empty()) return std::nullopt;
  }
  if (folder.empty()) {
    error = "too many units whose ids are made safe as " + base;
    return std::nullopt;
  }
  const fs::path lockPath = folder / kLockFile;
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) {
    error = "cannot open " + lockPath.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Non-blocking, so a unit already held by another run is refused at once rather than waited for.
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    error = "unit " + unitId + " is being tested by another run now";
    return std::nullopt;
  }
  return CUnitFolder(folder, lock);
}

CUnitFolder::CUnitFolder(CUnitFolder&& other) noexcept
    : path_(std::move(other.path_)), lock_(std::exchange(other.lock_, -1)) {}

CUnitFolder::~CUnitFolder() {
  if (lock_ >= 0) ::close(lock_);  // and with it the lock
}

std::vector<PastAttempt> CUnitFolder::History() const {
  std::vector<PastAttempt> attempts;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_, ec)) {
    const int attempt = AttemptOf(entry.path().filename().string());
    if (attempt == 0) continue;
    PastAttempt past{attempt, "unreadable", {}};
    const FileReadResult file = ReadSmallFile(entry.path().string(), 16 << 20);
    // Parsed without exceptions. Bad or unread bytes give a non-object, and the attempt stays
    // "unreadable".
    const auto record = nlohmann::json::parse(file.bytes, nullptr, false);
    if (record.is_object() && record.value("outcome", nlohmann::json()).is_string()) {
      past.outcome = record["outcome"];
      past.start = record.value("start", "");
    }
    attempts.push_back(past);
  }
  // Directory order is unspecified, so attempts are sorted by number.
  std::sort(attempts.begin(), attempts.end(),
            [](const PastAttempt& a, const PastAttempt& b) { return a.attempt < b.attempt; });
  return attempts;
}

int CUnitFolder::NextAttempt() const {
  const auto past = History();
  // The highest number plus one, not a count: attempts 1, 2 and 5 give 6.
  return past.empty() ? 1 : past.back().attempt + 1;
}

fs::path CUnitFolder::RecordPath(int attempt) const {
  return path_ / ("attempt-" + std::to_string(attempt) + ".json");
}

}  // namespace orvane::plan
