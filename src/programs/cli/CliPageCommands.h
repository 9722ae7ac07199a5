#pragma once
// The page commands of orvane-cli: the buttons of the model's settings page. Each returns
// the exit status.

#include <iosfwd>

#include "CliOptions.h"

namespace orvane::cli {

int SetInstallMode(const CliOptions& options, std::ostream& out, std::ostream& err);
int GetInstallMode(const CliOptions& options, std::ostream& out, std::ostream& err);
int SetThreshold(const CliOptions& options, std::ostream& out, std::ostream& err);
int SetWorkMode(const CliOptions& options, std::ostream& out, std::ostream& err);
int Calibrate(const CliOptions& options, std::ostream& out, std::ostream& err);
int CalibrationMode(const CliOptions& options, std::ostream& out, std::ostream& err);
int Sample(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace orvane::cli
