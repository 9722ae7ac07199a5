#pragma once
// The compass swing: at each heading the operator (or a turntable, in the wait) turns the
// unit, readings are taken once they hold still, then the deviation curve is fitted.

#include "core/plan/StepKind.h"

namespace orvane::plan {

class CHeadingsStepKind final : public CStepKind {
 public:
  explicit CHeadingsStepKind(const HeadingsStep& fields) : fields_(fields) {}
  std::string_view Type() const override { return "headings"; }
  void Run(CStepContext& context, StepResult& step) const override;

 private:
  const HeadingsStep& fields_;
};

}  // namespace orvane::plan
