#pragma once
// The sampling calibration page (template 105, models 8–12) on Qt: the view over
// CCalDlgLogic.

#include "core/pages/CalDlgLogic.h"
#include "gui/pages/DevicePageView.h"

namespace orvane {

class CCalDlg final : public CDevicePageView {
  Q_OBJECT
 public:
  CCalDlg(const PageServices& services, QWidget* parent = nullptr);
  CCalDlgLogic& Logic() override { return logic_; }

 private:
  CCalDlgLogic logic_;
};

}  // namespace orvane
