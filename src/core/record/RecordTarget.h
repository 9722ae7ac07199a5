#pragma once
// Which file a recording goes to, and the folder and model name new names are made from.
// The UI thread changes the naming and moves the recording (Browse); the writer thread
// creates the files and says which one it writes. One lock, held only to copy text.

#include <mutex>
#include <optional>
#include <string>

#include "core/runtime/Clock.h"

namespace orvane {

class CRecordTarget {
 public:
  /// Folder and model name for the names made from now on (UI thread).
  void SetNaming(std::string folder, std::string modelName);
  /// A name from the folder, the model name and `at`. Any thread.
  std::string NewName(const LocalTime& at) const;
  /// The file being written, or the one asked for by MoveTo until the writer took it.
  std::string Path() const;
  /// Later blocks go to a new file named `wanted` (UI thread; Browse while recording).
  void MoveTo(std::string wanted);
  /// The name asked for by MoveTo since the last call, if any (writer thread).
  [[nodiscard]] std::optional<std::string> TakeMove();
  /// The file now written (writer thread; Start sets the first).
  void SetPath(std::string path);

 private:
  mutable std::mutex mutex_;
  std::string folder_, modelName_, path_;
  std::optional<std::string> move_;
};

}  // namespace orvane
