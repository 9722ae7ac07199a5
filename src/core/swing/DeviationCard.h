#pragma once
// The deviation card of a heading check as files: CSV for a spreadsheet or a printout, JSON
// for programs. Numbers in degrees with three decimals, always with a point; a value the
// headings do not determine is left empty (CSV) or null (JSON), never 0.

#include <string>

#include "HeadingSession.h"

namespace orvane::swing {

struct CardHeader {
  std::string model;  // the module model the check ran on
  std::string time;   // when it was saved, e.g. "2026-12-17 16:50:07" (local time)
};

std::string DeviationCardCsv(const CardHeader& header, const CHeadingSession& session);
std::string DeviationCardJson(const CardHeader& header, const CHeadingSession& session);
/// "<model>_Deviation_card_<stamp>": the model with anything but letters, digits, '-' and
/// '_' made '_', so it is a file name in every folder.
std::string DeviationCardBaseName(const std::string& model, const std::string& stamp);

}  // namespace orvane::swing
