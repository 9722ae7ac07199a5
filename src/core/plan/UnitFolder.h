#pragma once
// Where one unit's attempts live, never overwritten: RECORDS/<the unit id made safe>/ holds one
// record per attempt (attempt-1.json, attempt-2.json …) and the unit's log (unit.log). The
// exact unit id is kept in the folder's "unit-id" file, so two ids that are made safe alike
// get folders of their own (<name>-2, <name>-3 …): the id inside the record is the truth.
// The folder is locked for the whole run, so the same unit on two fixtures at once is refused.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::plan {

/// One earlier attempt, as its record says.
struct PastAttempt {
  int attempt = 0;
  std::string outcome;  // "pass", "fail" … ; "unreadable" when the record cannot be read
  std::string start;
};

class CUnitFolder {
 public:
  /// Finds or makes the folder of `unitId` under `records` (which must exist) and locks it.
  /// Nullopt with `error` set when it cannot, or when another run holds the unit.
  static std::optional<CUnitFolder> Open(const std::filesystem::path& records,
                                         const std::string& unitId, std::string& error);
  CUnitFolder(CUnitFolder&& other) noexcept;
  CUnitFolder& operator=(CUnitFolder&&) = delete;
  ~CUnitFolder();

  const std::filesystem::path& Path() const { return path_; }
  /// The attempts recorded so far, oldest first.
  std::vector<PastAttempt> History() const;
  /// The number of the attempt a new run is.
  int NextAttempt() const;
  std::filesystem::path RecordPath(int attempt) const;
  std::filesystem::path LogPath() const { return path_ / "unit.log"; }

 private:
  CUnitFolder(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}

  std::filesystem::path path_;
  int lock_ = -1;  // the folder's lock file, held with flock
};

}  // namespace orvane::plan
