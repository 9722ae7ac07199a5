/*
 * Reports and aborts; the flush puts the message out before abort ends the process.
 */
#include "core/runtime/UiThreadCheck.h"

#include <cstdio>
#include <cstdlib>

namespace orvane {

void AbortOffUiThread(const CallSite& where) {
  std::fprintf(stderr, "%s:%u: %s called off the UI thread\n", where.file_name(),
               static_cast<unsigned>(where.line()), where.function_name());
  std::fflush(stderr);
  std::abort();
}

}  // namespace orvane
