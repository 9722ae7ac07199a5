#pragma once
// What the chart and the 3D view show: the sample history, which chart items are visible,
// and the loaded model. UI thread only.

#include "core/view/ChartHistory.h"
#include "core/view/Model3D.h"

namespace orvane {

struct ViewState {
  ChartHistory chartHistory;
  ChartVisibility chartVisibility;
  Model3D model3D;
};

}  // namespace orvane
