#pragma once
// Which file a recording goes to: RecordFilePath, and the folder and model name that new
// names are made from. The UI thread renames it (Start, Browse); the writer thread reads it
// before every block and renames it on roll-over, so it has a lock of its own.

#include <mutex>
#include <string>

#include "core/runtime/Clock.h"

namespace orvane {

class CRecordTarget {
 public:
  /// Folder and model name for the names made from now on (UI thread).
  void SetNaming(std::string folder, std::string modelName);
  /// A new RecordFilePath from the folder, the model name and `at`; returns it. Any thread.
  std::string Renew(const LocalTime& at);
  /// The file being written. Any thread.
  std::string Path() const;

 private:
  mutable std::mutex mutex_;
  std::string folder_, modelName_, path_;
};

}  // namespace orvane
