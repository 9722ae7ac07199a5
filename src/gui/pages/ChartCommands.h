#pragma once
// The commands of the page toolbar, which the chart page carries out.

namespace orvane {

enum ChartCommand : int {
  ID_SAVE_PICTURE = 32777,
  ID_TOGGLE_ROLL = 32778,
  ID_TOGGLE_PITCH = 32779,
  ID_TOGGLE_YAW = 32780,
  ID_TOGGLE_ORDINATE_AXIS = 32781,
  ID_TOGGLE_ABSCISSA_AXIS = 32782,
  // Our own: hold the picture still while readings keep arriving and being recorded.
  ID_TOGGLE_PAUSE = 32783,
};

}  // namespace orvane
