#pragma once
// Text updates without flicker: values refreshed four times a second are only written when
// they change, and a toolkit host repaints a control only when its text is set.

#include <string_view>

#include "core/runtime/ControlHost.h"

namespace orvane {

/// Sets the text of control `id` when it differs (byte-wise) from `text`. True when set.
bool SetTextIfChanged(CControlHost& host, int id, std::string_view text);

}  // namespace orvane
