#pragma once
// The commands of orvane-cli; each returns the exit status.

#include <iosfwd>

#include "CliOptions.h"

namespace orvane::cli {

int RunCommand(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace orvane::cli
