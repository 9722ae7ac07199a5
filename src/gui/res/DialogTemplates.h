#pragma once
// The program's dialog templates, each defined in its own file.

#include "gui/res/DialogTemplate.h"

namespace orvane {

const DialogTemplate& MainWindowTemplate(Language language);  // 100
const DialogTemplate& ChartPageTemplate();    // 101
const DialogTemplate& StandardPageTemplate(Language language);  // 102
const DialogTemplate& PageToolbarTemplate();  // 104
const DialogTemplate& SamplingPageTemplate(Language language);  // 105
const DialogTemplate& Vnx660PageTemplate(Language language);    // 106

}  // namespace orvane
