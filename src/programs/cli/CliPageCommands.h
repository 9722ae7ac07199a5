#pragma once
// The page commands of orvane-cli: the buttons of the model's settings page. Each returns
// the exit status.

#include <iosfwd>

#include "CliOptions.h"
#include "CliReport.h"

namespace orvane::cli {

CommandResult SetInstallMode(const CliOptions& options, CCliReport& report);
CommandResult GetInstallMode(const CliOptions& options, CCliReport& report);
CommandResult SetThreshold(const CliOptions& options, CCliReport& report);
CommandResult SetWorkMode(const CliOptions& options, CCliReport& report);
CommandResult Calibrate(const CliOptions& options, CCliReport& report);
CommandResult CalibrationMode(const CliOptions& options, CCliReport& report);
CommandResult Sample(const CliOptions& options, CCliReport& report);

}  // namespace orvane::cli
