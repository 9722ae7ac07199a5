#pragma once
// The VNX660 page (template 106, model 13) without a toolkit: live attitude, the module's
// work mode and gyroscope state, a typed threshold, the work mode, declination read-back,
// and the horizontal calibration with the 40-second countdown.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/pages/CalCountdown.h"
#include "core/pages/DevicePage.h"

namespace orvane {

class CVNX660Logic final : public CDevicePage {
 public:
  explicit CVNX660Logic(PageContext ctx);

  /// Radio 1031 checked, the work-mode list, bar 0 … 40.
  void Initialise() override;
  void OnClick(int controlId) override;
  void OnTimer(int timerId) override;
  std::span<const LayoutRegistration> LayoutItems() const override;

  /// A calibration start was acknowledged: the countdown runs.
  void StartCountdown() { countdown_.Start(); }

  const std::string& TipText() const { return tipText_; }
  const std::string& StateText() const { return stateText_; }
  const CCalCountdown& Countdown() const { return countdown_; }

 private:
  void RefreshState();
  void OnThresholdSet();
  void OnWorkModeSet();
  void OnGet();
  void OnStart();
  void OnSave();

  std::string tipText_;
  std::string stateText_;
  std::array<std::string, 3> workModeNames_;
  std::array<std::string, 2> gyroTexts_;  // not over range, over range
  CCalCountdown countdown_;
};

}  // namespace orvane
