#pragma once
// One kind of step a plan can hold. A kind reads nothing itself: the plan reader has checked
// its fields; it runs the step on the unit through the run's context and adds what it
// measured (or why it could not) to the step's result. A new kind is a plan field struct in
// TestPlan.h, its reading in TestPlan.cpp, and a class of its own here beside the others.

#include <memory>
#include <string_view>

#include "core/plan/StepContext.h"
#include "core/plan/TestPlan.h"
#include "core/plan/TestRecord.h"

namespace orvane::plan {

class CStepKind {
 public:
  virtual ~CStepKind() = default;
  /// The step's type as the record names it: "set", "readings" …
  virtual std::string_view Type() const = 0;
  /// Runs the step: its measurements and outcome go into `step`. Returns early, with the
  /// step in error, when the module does not answer; a port failure or an abort is said by
  /// the runner at the step's end.
  virtual void Run(CStepContext& context, StepResult& step) const = 0;
};

/// The kind that runs `step`, bound to its fields (which must outlive it).
std::unique_ptr<CStepKind> StepKindOf(const PlanStep& step);

}  // namespace orvane::plan
