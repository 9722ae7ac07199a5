/*
 * Builds the VNX660 page from its template in the interface language, sets up its roll, pitch and
 * yaw fields, and pairs the threshold box with its Set control through ClickOnEnter.
 */
#include "gui/pages/Vnx660View.h"

#include "core/pages/PageIds.h"
#include "gui/res/DialogBuilder.h"
#include "gui/res/DialogTemplates.h"

namespace orvane {

using namespace pageids;
using namespace vnx660;

CVNX660::CVNX660(const PageServices& s, QWidget* parent)
    : CDevicePageView(Vnx660PageTemplate(s.strings.GetLanguage()), s.loop, parent),
      logic_(ContextFor(s, *this)) {
  Initialise({kRollLabel, kRollValue, kPitchLabel, kPitchValue, kYawLabel, kYawValue},
             {kRollValue, kPitchValue, kYawValue});
  ClickOnEnter(Host().Control(kThresholdBox), Host().Control(kThresholdSet));
}

}  // namespace orvane
