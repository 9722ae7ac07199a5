#pragma once
// The program's dialog templates, each defined in its own file.

#include "res/DialogTemplate.h"

namespace orvane {

const DialogTemplate& MainWindowTemplate(Language language);  // 100
const DialogTemplate& ChartPageTemplate();    // 101
const DialogTemplate& PageToolbarTemplate();  // 104

}  // namespace orvane
