#pragma once
// orvane-cli scan: finds a module whose baud rate, protocol or address nobody remembers.

#include "CliOptions.h"
#include "CliReport.h"

namespace orvane::cli {

CommandResult Scan(const CliOptions& o, CCliReport& report);

}  // namespace orvane::cli
