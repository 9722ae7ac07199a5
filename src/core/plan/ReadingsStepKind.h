#pragma once
// Collects a number of readings and checks each angle's mean and spread.

#include "core/plan/StepKind.h"

namespace orvane::plan {

class CReadingsStepKind final : public CStepKind {
 public:
  explicit CReadingsStepKind(const ReadingsStep& fields) : fields_(fields) {}
  std::string_view Type() const override { return "readings"; }
  void Run(CStepContext& context, StepResult& step) const override;

 private:
  const ReadingsStep& fields_;
};

}  // namespace orvane::plan
