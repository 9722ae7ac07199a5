#pragma once
// The lines that turn a running module, as a turntable would: "heading H" holds it still at
// true heading H (keeping its pitch and roll), "attitude P,R,Y" at pitch P, roll R and yaw
// Y, in degrees. orvane-sim reads them from its control pipe.

#include <string>
#include <string_view>

#include "SimModule.h"

namespace orvane::sim {

struct ControlOutcome {
  bool taken = false;
  std::string text;  // what was done, or why the line was not understood
};

/// Applies one line (without its newline) to `module`. Empty lines are taken and do nothing.
ControlOutcome ApplyControlLine(std::string_view line, CSimModule& module);

}  // namespace orvane::sim
