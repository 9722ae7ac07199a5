#include "core/record/RecordTarget.h"

#include "core/record/RecordNames.h"

namespace orvane {

void CRecordTarget::SetNaming(std::string folder, std::string modelName) {
  std::lock_guard lock(mutex_);
  folder_ = NormalizeFolder(folder);
  modelName_ = std::move(modelName);
}

std::string CRecordTarget::Renew(const LocalTime& at) {
  std::lock_guard lock(mutex_);
  path_ = MakeRecordFileName(folder_, modelName_, at);
  return path_;
}

std::string CRecordTarget::Path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

}  // namespace orvane
