#pragma once
// The standard settings page (template 102, models 0–7) on Qt: the view over CShowDataLogic.

#include "gui/pages/DevicePageView.h"
#include "core/pages/ShowDataLogic.h"

namespace orvane {

class CShowData final : public CDevicePageView {
  Q_OBJECT
 public:
  CShowData(const PageServices& services, QWidget* parent = nullptr);
  CShowDataLogic& Logic() override { return logic_; }

 private:
  CShowDataLogic logic_;
};

}  // namespace orvane
