#pragma once
// orvane-cli test: runs a test plan on one unit over one connection and writes its record.

#include "CliOptions.h"
#include "CliReport.h"

namespace orvane::cli {

/// Exit status: 0 every measurement passed, kExitTestFailed a limit failed, 1 or 3 the module
/// stopped answering or the port failed, 2 a bad plan or option (nothing sent).
int TestCommand(const CliOptions& options, CCliReport& report);

}  // namespace orvane::cli
