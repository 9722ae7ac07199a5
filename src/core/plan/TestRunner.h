#pragma once
// Runs a test plan on one unit: the probe, then the plan's steps in order; after an error or
// an abort (or a failure, when the plan says so) the rest are skipped. Then the cleanup,
// whatever happened: the unit left as it was found, as far as the run changed it.

#include <cstdint>

#include "core/plan/StepContext.h"
#include "core/plan/TestRecord.h"

namespace orvane::plan {

class CTestRunner {
 public:
  CTestRunner(CStepDevice& device, COperatorPrompt& prompt, CUnitLog& log, const TestPlan& plan);

  /// Where the device's owner hands over the readings and the traffic as they arrive.
  CStepContext& Context() { return context_; }

  /// Fills the record's steps, abort flag and cleanup.
  void Run(RunRecord& record);

  /// The first error's result (NoAnswer, PortFailed); Interrupted after an abort; Done when
  /// nothing went wrong.
  WaitResult ErrorResult() const;

 private:
  StepResult Probe();
  StepResult RunStep(const PlanStep& planStep);
  void Logged(const StepResult& step);
  void Cleanup(RunRecord& record);

  const TestPlan& plan_;
  CStepDevice& device_;
  CStepContext context_;
  // What the unit was like before the plan's steps, for the cleanup.
  LineSettings firstLine_;
  std::uint8_t firstAddress_ = 0;
  bool answeredFirst_ = true;  // the probe found answer output
};

}  // namespace orvane::plan
