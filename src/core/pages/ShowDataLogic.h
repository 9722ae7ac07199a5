#pragma once
// The standard settings page (template 102, models 0–7) without a toolkit: live attitude,
// threshold and installation mode, declination read-back, and the three-position
// calibration with its 40-second countdown. The window view forwards clicks and timer
// ticks here; the main window calls ApplyModel, StartCountdown and the refresh switch.

#include <array>
#include <string_view>

#include "core/pages/CalCountdown.h"
#include "core/pages/DevicePage.h"

namespace orvane {

class CShowDataLogic final : public CDevicePage {
 public:
  /// The threshold list's entries; an entry's index is the value sent.
  static constexpr std::array<std::string_view, 10> kThresholdTexts{
      "0.44*0.99~0.44/0.9", "0.44/1.2~ 0.44*1.2", "0.44/1.3~ 0.44*1.3", "0.44/1.4~ 0.44*1.4",
      "0.44/1.7~ 0.44*1.7", "0.44/1.9~ 0.44*1.9", "0.44/2.3~ 0.44*2.3", "0.44/2.5~ 0.44*2.5",
      "0.44/2.9~ 0.44*2.9", "0.44/3.5~ 0.44*3.5"};
  static constexpr int kInitialThreshold = 3;

  explicit CShowDataLogic(PageContext ctx);

  /// Lists, radio 1031 checked, bar 0 … 40.
  void Initialise() override;
  void OnClick(int controlId) override;
  void OnTimer(int timerId) override;
  std::span<const LayoutRegistration> LayoutItems() const override;

  /// The page's part of showing it for `model` (0–7): radio "Horizontol" checked and the
  /// other two unchecked, OnCalModeRadio, then only the controls the model has shown among
  /// 1046, 1050, 1033, 1034, 1036 and 1032. The main window calls it before it shows the page.
  void ApplyModel(DeviceModel model);
  /// The three radios' handler: bar to 0, the checked radio decides the tip and the kinds.
  /// A running countdown goes on.
  void OnCalModeRadio();
  /// Checks radio `mode` (0 horizontal, 1 upward, 2 downward), unchecks the others and runs
  /// OnCalModeRadio, as a click on that radio does.
  void SelectCalMode(int mode);
  /// A calibration start was acknowledged: the countdown runs (the page counts even while
  /// hidden).
  void StartCountdown() { countdown_.Start(); }

  int CalMode() const { return calMode_; }
  /// The position the Cal and Save buttons calibrate at.
  CalPosition Position() const { return position_; }
  const std::string& TipText() const { return tipText_; }
  const CCalCountdown& Countdown() const { return countdown_; }

 private:
  void OnGet();
  void OnThresholdSet();
  void OnInstallSet();
  void OnDefault();
  void OnClear();
  /// Asks before a command that erases the module's state; true to go on.
  [[nodiscard]] bool Confirm(PageCommand command);
  void OnCal();
  void OnSave();
  void OnCountdownTick();

  int calMode_ = 0;
  int tipId_;  // the preparation tip of the last valid mode
  CalPosition position_ = CalPosition::Horizontal;
  std::string tipText_;
  CCalCountdown countdown_;
};

}  // namespace orvane
