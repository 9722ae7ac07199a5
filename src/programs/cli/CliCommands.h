#pragma once
// The commands of orvane-cli; each returns the exit status.

#include <iosfwd>

#include "CliOptions.h"
#include "CliReport.h"

namespace orvane::cli {

CommandResult RunCommand(const CliOptions& options, CCliReport& report);

}  // namespace orvane::cli
