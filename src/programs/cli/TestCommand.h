#pragma once
// orvane-cli test: runs a test plan on one unit over one connection and writes its record.

#include "CliOptions.h"
#include "CliReport.h"

namespace orvane::cli {

/// Done when every measurement passed; TestFailed when a limit failed; NoAnswer or PortFailed
/// when the module stopped answering or the port failed; BadPlan or Usage before anything is
/// sent.
CommandResult TestCommand(const CliOptions& options, CCliReport& report);

}  // namespace orvane::cli
