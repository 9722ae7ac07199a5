#pragma once
// The VNX660 page (template 106, model 13) on Qt: the view over CVNX660Logic.

#include "gui/pages/DevicePageView.h"
#include "core/pages/Vnx660Logic.h"

namespace orvane {

class CVNX660 final : public CDevicePageView {
  Q_OBJECT
 public:
  CVNX660(const PageServices& services, QWidget* parent = nullptr);
  CVNX660Logic& Logic() override { return logic_; }

 private:
  CVNX660Logic logic_;
};

}  // namespace orvane
