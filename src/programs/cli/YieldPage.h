#pragma once
// The yield report as one self-contained HTML page: inline SVG charts, one style sheet with a
// print layout, no script, nothing fetched (its content security policy forbids both). Every
// text from the records is escaped.

#include <string>

#include "YieldJson.h"
#include "YieldPageTexts.h"
#include "core/yield/YieldReport.h"

namespace orvane::cli {

struct YieldPageHeader {
  PageLanguage language = PageLanguage::English;
  ReportRequest request;
  bool fromDatabase = true;
  std::string source;  // the database's setting ("ORVANE_DB", a file) or the records folder
  std::string made;    // when the page was made, as an ISO time
};

/// The page lists at most this many retested units; --json has them all.
inline constexpr std::size_t kRetestedOnPage = 500;

std::string YieldPage(const YieldPageHeader& header, const yield::YieldReport& report);

}  // namespace orvane::cli
