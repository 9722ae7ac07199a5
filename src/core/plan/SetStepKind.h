#pragma once
// Changes one of the module's settings and reads it back where the module can give it.

#include "core/plan/StepKind.h"

namespace orvane::plan {

class CSetStepKind final : public CStepKind {
 public:
  explicit CSetStepKind(const SetStep& fields) : fields_(fields) {}
  std::string_view Type() const override { return "set"; }
  void Run(CStepContext& context, StepResult& step) const override;

 private:
  const SetStep& fields_;
};

}  // namespace orvane::plan
