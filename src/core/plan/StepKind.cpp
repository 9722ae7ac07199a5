#include "core/plan/StepKind.h"

#include <variant>

#include "core/plan/CalibrationStepKind.h"
#include "core/plan/HeadingsStepKind.h"
#include "core/plan/OutputStepKind.h"
#include "core/plan/ReadingsStepKind.h"
#include "core/plan/SetStepKind.h"

namespace orvane::plan {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace

std::unique_ptr<CStepKind> StepKindOf(const PlanStep& step) {
  return std::visit(
      Overloaded{
          [](const SetStep& s) -> std::unique_ptr<CStepKind> { return std::make_unique<CSetStepKind>(s); },
          [](const ReadingsStep& s) -> std::unique_ptr<CStepKind> { return std::make_unique<CReadingsStepKind>(s); },
          [](const OutputStep& s) -> std::unique_ptr<CStepKind> { return std::make_unique<COutputStepKind>(s); },
          [](const CalibrationStep& s) -> std::unique_ptr<CStepKind> {
            return std::make_unique<CCalibrationStepKind>(s);
          },
          [](const HeadingsStep& s) -> std::unique_ptr<CStepKind> { return std::make_unique<CHeadingsStepKind>(s); },
      },
      step.body);
}

}  // namespace orvane::plan
