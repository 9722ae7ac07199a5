// The test plan reader on any text. A plan is a file the line's engineers write and copy
// around: it is read before any port is opened, and must be accepted whole or refused with a
// reason — never crash, hang or half-read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/plan/TestPlan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool textByDefault : {false, true}) {
    std::string error;
    const auto plan = orvane::plan::ParseTestPlan(text, textByDefault, error);
    if (!plan && error.empty()) __builtin_trap();  // a refusal always says why
    if (plan && plan->steps.empty()) __builtin_trap();  // a plan that tests nothing is refused
  }
  return 0;
}
