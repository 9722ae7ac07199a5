/*
 * Builds the sampling calibration page from its template in the interface language, giving the
 * logic a context bound to this view. The first list passed to Initialise holds every label and
 * value control, and the second only the value controls.
 */
#include "gui/pages/CalDlgView.h"

#include "core/pages/PageIds.h"
#include "gui/res/DialogTemplates.h"

namespace orvane {

using namespace pageids;
using namespace caldlg;

CCalDlg::CCalDlg(const PageServices& s, QWidget* parent)
    : CDevicePageView(SamplingPageTemplate(s.strings.GetLanguage()), s.loop, parent),
      logic_(ContextFor(s, *this)) {
  Initialise({kXLabel, kYLabel, kZLabel, kXValue, kYValue, kZValue, kSampleValue, kSampleLabel,
              kPitchValue, kPitchLabel, kRollValue, kRollLabel, kYawValue, kYawLabel},
             {kRollValue, kPitchValue, kYawValue, kSampleValue, kXValue, kYValue, kZValue});
}

}  // namespace orvane
