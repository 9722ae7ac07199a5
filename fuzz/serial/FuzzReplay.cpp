// The reader of recordings for playback on arbitrary bytes: it either refuses with a line
// number or gives rows a module can send, in time order.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sim/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = orvane::sim::ParseReplay(text, error);
  if (!script) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (script->rows.empty() || !(script->loopGap > 0)) std::abort();
  double previous = 0;
  for (const auto& row : script->rows) {
    if (!(row.at >= previous) || !std::isfinite(row.at)) std::abort();
    previous = row.at;
    for (double angle : {row.attitude.pitch, row.attitude.roll, row.attitude.yaw})
      if (!(std::fabs(angle) <= 999.99)) std::abort();
  }
  return 0;
}
