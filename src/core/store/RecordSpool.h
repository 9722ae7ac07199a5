#pragma once
// The records a database has not taken yet: DIR/db-spool in a records folder, one record's
// path a line. Several orvane-cli processes append to it at once and a push empties it, each
// under an exclusive flock of DIR/db-spool.lock — a file never replaced, so an append can
// never go to a spool a push has just replaced, and no append is ever lost.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane::store {

class CRecordSpool {
 public:
  static constexpr const char* kFileName = "db-spool";
  static constexpr const char* kLockName = "db-spool.lock";

  explicit CRecordSpool(std::filesystem::path recordsFolder);

  std::filesystem::path File() const { return folder_ / kFileName; }
  const std::string& Error() const { return error_; }

  /// Appends `record`'s path (relative to the records folder when it lies inside it), on
  /// the disk before it returns. False with Error() when it cannot; then the spool is as it
  /// was.
  bool Append(const std::filesystem::path& record);

  /// The lines in the spool now, each once, in their order; empty when there is no spool,
  /// nullopt with Error() when it cannot be read.
  std::optional<std::vector<std::string>> Lines();

  /// Takes out every line that is one of `done`; every other line stays, also one appended
  /// since Lines(). The file goes when nothing is left. False with Error() when it cannot.
  bool Remove(const std::set<std::string>& done);

  /// The record a line names.
  std::filesystem::path RecordOf(const std::string& line) const;

 private:
  bool Fail(std::string why);

  std::filesystem::path folder_;
  std::string error_;
};

}  // namespace orvane::store
