#pragma once
// The boxes of the device layer: why a value was refused (the one text of each refusal), and
// which command the module never acknowledged.

#include <string>
#include <string_view>

#include "core/device/Outcome.h"
#include "core/device/PageCommands.h"
#include "core/runtime/ControlHost.h"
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
/// Shows on `host` the box of the value `outcome` refused, if it refused one; true when it did.
bool ShowRefusal(const Outcome& outcome, Language language, CControlHost& host);
/// The question asked before `command` erases the module's state (factory default, clearing
/// the calibration); empty for other commands.
std::string ConfirmationQuestion(PageCommand command, Language language);
/// The box that says the module did not acknowledge `kind` in time.
RefusalMessage NoAnswerMessageOf(CommandKind kind, Language language);

}  // namespace orvane
