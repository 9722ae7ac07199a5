/*
 * Maps outcome text to enums in both directions and tests a run against a report scope.
 */
#include "core/yield/YieldRows.h"

#include <array>
#include <utility>

namespace orvane::yield {
namespace {

// One table serves both directions, so text and enum cannot drift apart.
constexpr std::array<std::pair<RunOutcome, std::string_view>, 4> kRunOutcomes = {{
    {RunOutcome::Pass, "pass"},
    {RunOutcome::Fail, "fail"},
    {RunOutcome::Error, "error"},
    {RunOutcome::Aborted, "aborted"},
}};

}  // namespace

std::optional<RunOutcome> RunOutcomeOf(std::string_view text) {
  for (const auto& [outcome, name] : kRunOutcomes)
    if (name == text) return outcome;
  return std::nullopt;
}

std::string_view RunOutcomeText(RunOutcome outcome) {
  for (const auto& [o, name] : kRunOutcomes)
    if (o == outcome) return name;
  // A value missing from the table gives an empty view.
  return {};
}

std::optional<MeasurementOutcome> MeasurementOutcomeOf(std::string_view text) {
  if (text == "pass") return MeasurementOutcome::Pass;
  if (text == "fail") return MeasurementOutcome::Fail;
  if (text == "not measured") return MeasurementOutcome::NotMeasured;
  return std::nullopt;
}

bool ReportScope::Admits(const RunSample& run) const {
  // Each absent bound or name admits every run; plan and station compare exactly, so a run with an
  // empty plan fails any named plan.
  return (!from || run.start >= *from) && (!before || run.start < *before) && (!plan || run.plan == *plan) &&
         (!station || run.station == *station);
}

}  // namespace orvane::yield
