#pragma once
// The box that tells the user why a value was refused: the one text of each refusal.

#include <string>
#include <string_view>

#include "core/device/Outcome.h"
#include "core/runtime/Prompt.h"
#include "core/settings/StringTable.h"

namespace orvane {

struct RefusalMessage {
  std::string text;
  std::string_view caption;
  PromptIcon icon;
};

/// The text, caption and icon of `why` in `language`. Texts that have one language only keep
/// it in both.
RefusalMessage RefusalMessageOf(Refusal why, Language language);

}  // namespace orvane
