#pragma once
// Lets the module stream and counts, for a while, its readings per second and the frames
// that failed their check.

#include "core/plan/StepKind.h"

namespace orvane::plan {

class COutputStepKind final : public CStepKind {
 public:
  explicit COutputStepKind(const OutputStep& fields) : fields_(fields) {}
  std::string_view Type() const override { return "output"; }
  void Run(CStepContext& context, StepResult& step) const override;

 private:
  const OutputStep& fields_;
};

}  // namespace orvane::plan
