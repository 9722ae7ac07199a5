/*
 * Holds the naming and the current and requested file paths behind one lock, copied in and out so
 * no caller keeps a reference into them. MoveTo and TakeMove pass a pending file change from the
 * UI thread to the writer.
 */
#include "core/record/RecordTarget.h"

#include "core/record/RecordNames.h"

namespace orvane {

void CRecordTarget::SetNaming(std::string folder, std::string modelName) {
  std::lock_guard lock(mutex_);
  // The folder is normalized when stored; the model name is stored raw and sanitized later, when
  // MakeRecordFileName builds a name.
  folder_ = NormalizeFolder(folder);
  modelName_ = std::move(modelName);
}

std::string CRecordTarget::NewName(const LocalTime& at) const {
  std::lock_guard lock(mutex_);
  return MakeRecordFileName(folder_, modelName_, at);
}

std::string CRecordTarget::Path() const {
  std::lock_guard lock(mutex_);
  // A pending move wins, so the user sees the chosen file before the writer has created it.
  return move_ ? *move_ : path_;
}

void CRecordTarget::MoveTo(std::string wanted) {
  std::lock_guard lock(mutex_);
  move_ = std::move(wanted);
}

std::optional<std::string> CRecordTarget::TakeMove() {
  std::lock_guard lock(mutex_);
  std::optional<std::string> wanted;
  // The swap leaves move_ empty, so each request is taken only once.
  wanted.swap(move_);
  return wanted;
}

void CRecordTarget::SetPath(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
}

}  // namespace orvane
