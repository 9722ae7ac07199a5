/*
 * Builds the standard settings page from its template in the interface language and hands the
 * roll, pitch and yaw labels and values to the shared page setup.
 */
#include "gui/pages/ShowDataView.h"

#include "core/pages/PageIds.h"
#include "gui/res/DialogTemplates.h"

namespace orvane {

using namespace pageids;
using namespace showdata;

CShowData::CShowData(const PageServices& s, QWidget* parent)
    : CDevicePageView(StandardPageTemplate(s.strings.GetLanguage()), s.loop, parent),
      logic_(ContextFor(s, *this)) {
  Initialise({kRollLabel, kRollValue, kPitchLabel, kPitchValue, kYawLabel, kYawValue},
             {kRollValue, kPitchValue, kYawValue});
}

}  // namespace orvane
