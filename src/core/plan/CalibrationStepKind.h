#pragma once
// The sampling calibration: started, the unit turned through its positions, stopped with
// the X/Y/Z results, and saved when they hold their limits.

#include "core/plan/StepKind.h"

namespace orvane::plan {

class CCalibrationStepKind final : public CStepKind {
 public:
  explicit CCalibrationStepKind(const CalibrationStep& fields) : fields_(fields) {}
  std::string_view Type() const override { return "calibration"; }
  void Run(CStepContext& context, StepResult& step) const override;

 private:
  const CalibrationStep& fields_;
};

}  // namespace orvane::plan
