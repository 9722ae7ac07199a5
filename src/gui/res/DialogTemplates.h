#pragma once
// The program's dialog templates, each defined in its own file.

#include "res/DialogTemplate.h"

namespace orvane {

const DialogTemplate& MainWindowTemplate(Language language);  // 100

}  // namespace orvane
