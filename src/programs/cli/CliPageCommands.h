#pragma once
// The page commands of orvane-cli: the buttons of the model's settings page. Each returns
// the exit status.

#include <iosfwd>

#include "CliOptions.h"
#include "CliReport.h"

namespace orvane::cli {

int SetInstallMode(const CliOptions& options, CCliReport& report);
int GetInstallMode(const CliOptions& options, CCliReport& report);
int SetThreshold(const CliOptions& options, CCliReport& report);
int SetWorkMode(const CliOptions& options, CCliReport& report);
int Calibrate(const CliOptions& options, CCliReport& report);
int CalibrationMode(const CliOptions& options, CCliReport& report);
int Sample(const CliOptions& options, CCliReport& report);

}  // namespace orvane::cli
