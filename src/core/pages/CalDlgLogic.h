#pragma once
// The sampling calibration page (template 105, models 8–12) without a toolkit: live
// attitude, installation mode set and read back, declination, manual or automatic
// calibration with samples, and the X, Y, Z results. What the module answers reaches the
// page through the main window, which calls the Set… functions below.

#include "core/pages/DevicePage.h"

namespace orvane {

class CCalDlgLogic final : public CDevicePage {
 public:
  explicit CCalDlgLogic(PageContext ctx);

  /// The three lists; the read-back list stays unselected until the module answers.
  void Initialise() override;
  void OnClick(int controlId) override;
  /// Every timer message refreshes, whatever its id.
  void OnTimer(int timerId) override;
  std::span<const LayoutRegistration> LayoutItems() const override;

  // Written by the main window; shown at the next refresh.
  void SetSampleText(std::string text) { sampleText_ = std::move(text); }
  void SetCalibrationResults(int x, int y, int z);
  /// Selects entry 0 (horizontal) or 1 (vertical) of the read-back list at once.
  void SelectInstallReadback(int entry);

  const std::string& SampleText() const { return sampleText_; }
  const std::string& XText() const { return xText_; }
  const std::string& YText() const { return yText_; }
  const std::string& ZText() const { return zText_; }

 private:
  void Refresh();
  void OnGet();
  void OnInstallSet();
  void OnInstallGet();
  void OnCalModeSet();
  void OnSample();
  void OnStart();
  void OnStop();
  void OnSave();

  std::string sampleText_ = "0";
  std::string xText_ = "0", yText_ = "0", zText_ = "0";
};

}  // namespace orvane
