#pragma once
// Every word the yield report's page prints itself, in English and Chinese. Texts from the
// records (units, stations, plans, measurement names) are never translated.

#include <string_view>

namespace orvane::cli {

enum class PageLanguage { English, Chinese };

enum class PageText {
  HtmlLang,  // the page's lang attribute
  Title,
  Period,
  Since,
  Until,
  Plan,
  Station,
  Any,
  Source,
  Database,
  RecordsFolder,
  Made,
  FirstPassYield,
  FinalYield,
  FirstPassShort,
  FinalShort,
  Runs,
  Units,
  RunsWithoutUnit,
  Outcomes,
  Pass,
  Fail,
  Error,
  Aborted,
  Definitions,
  ByStation,
  ByDay,
  Day,
  FailuresByMeasurement,
  Step,
  Measurement,
  Failures,
  Measured,
  NoFailures,
  Measurements,
  NoMeasurements,
  Values,
  Mean,
  StdDev,
  LowLimit,
  HighLimit,
  Cpk,
  MarginalPasses,
  MarginalNote,
  NoSpread,
  NoBand,
  NoLimit,
  Count,
  RetestedUnits,
  NoRetests,
  Unit,
  Attempt,
  Start,
  Outcome,
  MoreRetested,  // "{}" stands for the number
  NoRuns,
  kCount
};

std::string_view TextOf(PageLanguage language, PageText text);

}  // namespace orvane::cli
