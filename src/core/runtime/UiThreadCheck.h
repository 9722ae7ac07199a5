#pragma once
// The check behind "UI thread only": in a debug build a call from any other thread aborts at
// once and names the function called, where a race would otherwise corrupt state later and
// far away; a release build checks nothing.

#include <concepts>
#include <source_location>

#include "core/runtime/EventLoop.h"

namespace orvane {

#ifdef NDEBUG
inline constexpr bool kChecksUiThread = false;
#else
inline constexpr bool kChecksUiThread = true;
#endif

/// Writes which function was called off the UI thread to standard error, and aborts.
[[noreturn]] void AbortOffUiThread(const std::source_location& where);

/// A seam that knows the UI thread: CUiThread, a control host.
template <class Seam>
concept KnowsUiThread = requires(const Seam& seam) {
  { seam.IsUiThread() } -> std::convertible_to<bool>;
};

/// The first statement of a method that runs on the UI thread only.
template <KnowsUiThread Seam>
void ExpectUiThread(const Seam& seam,
                    const std::source_location& where = std::source_location::current()) {
  if constexpr (kChecksUiThread) {
    if (!seam.IsUiThread()) AbortOffUiThread(where);
  }
}

/// The same for the loop itself, whose thread is the UI thread.
inline void ExpectUiThread(const CEventLoop& loop,
                           const std::source_location& where = std::source_location::current()) {
  if constexpr (kChecksUiThread) {
    if (!loop.IsLoopThread()) AbortOffUiThread(where);
  }
}

}  // namespace orvane
