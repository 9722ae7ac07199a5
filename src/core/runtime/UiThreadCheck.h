#pragma once
// The check behind "UI thread only": in a debug build a call from any other thread aborts at
// once and names the function called, where a race would otherwise corrupt state later and
// far away; a release build checks nothing.

#include <concepts>
#include <version>
#ifdef __cpp_lib_source_location
#include <source_location>
#endif

#include "core/runtime/EventLoop.h"

namespace orvane {

#ifdef NDEBUG
inline constexpr bool kChecksUiThread = false;
#else
inline constexpr bool kChecksUiThread = true;
#endif

// Where a check stands, taken at each call by the default arguments below: std::source_location
// (the function's qualified name) where the library has it; the clang the fuzzers are built
// with lacks it, and a stand-in with the same reading gives the bare name there.
#ifdef __cpp_lib_source_location
using CallSite = std::source_location;
#define ORVANE_CALL_SITE std::source_location::current()
#else
struct CallSite {
  const char* file;
  unsigned lineNumber;
  const char* function;
  const char* file_name() const { return file; }
  unsigned line() const { return lineNumber; }
  const char* function_name() const { return function; }
};
#define ORVANE_CALL_SITE \
  ::orvane::CallSite { __builtin_FILE(), __builtin_LINE(), __builtin_FUNCTION() }
#endif

/// Writes which function was called off the UI thread to standard error, and aborts.
[[noreturn]] void AbortOffUiThread(const CallSite& where);

/// A seam that knows the UI thread: CUiThread, a control host.
template <class Seam>
concept KnowsUiThread = requires(const Seam& seam) {
  { seam.IsUiThread() } -> std::convertible_to<bool>;
};

/// The first statement of a method that runs on the UI thread only.
template <KnowsUiThread Seam>
void ExpectUiThread(const Seam& seam, const CallSite& where = ORVANE_CALL_SITE) {
  if constexpr (kChecksUiThread) {
    if (!seam.IsUiThread()) AbortOffUiThread(where);
  }
}

/// The same for the loop itself, whose thread is the UI thread.
inline void ExpectUiThread(const CEventLoop& loop, const CallSite& where = ORVANE_CALL_SITE) {
  if constexpr (kChecksUiThread) {
    if (!loop.IsLoopThread()) AbortOffUiThread(where);
  }
}

}  // namespace orvane
