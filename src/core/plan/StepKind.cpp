/*
 * Picks the step kind for a plan step's variant body and binds it to that body by reference, so
 * the PlanStep must outlive the returned kind.
 */
#include "core/plan/StepKind.h"

#include <variant>

#include "core/plan/CalibrationStepKind.h"
#include "core/plan/HeadingsStepKind.h"
#include "core/plan/OutputStepKind.h"
#include "core/plan/ReadingsStepKind.h"
#include "core/plan/SetStepKind.h"

namespace orvane::plan {

std::unique_ptr<CStepKind> StepKindOf(const PlanStep& step) {
  if (const auto* s = std::get_if<SetStep>(&step.body)) return std::make_unique<CSetStepKind>(*s);
  if (const auto* s = std::get_if<ReadingsStep>(&step.body)) return std::make_unique<CReadingsStepKind>(*s);
  if (const auto* s = std::get_if<OutputStep>(&step.body)) return std::make_unique<COutputStepKind>(*s);
  if (const auto* s = std::get_if<CalibrationStep>(&step.body)) return std::make_unique<CCalibrationStepKind>(*s);
  // A body that is none of the four kinds above is taken as a headings step; std::get throws
  // std::bad_variant_access if it holds anything else.
  return std::make_unique<CHeadingsStepKind>(std::get<HeadingsStep>(step.body));
}

}  // namespace orvane::plan
