#pragma once
// The messages the serial engine posts to its UI thread, numbered as the Windows design's.

#include "core/runtime/UiThread.h"

namespace orvane {

/// The engine dropped its device (wParam: the port number).
inline constexpr UiMessage WM_LINK_LOST = 1127;
/// A write request is over: on the wire, failed or dropped (wParam: its id).
inline constexpr UiMessage WM_TX_DONE = 1128;

}  // namespace orvane
