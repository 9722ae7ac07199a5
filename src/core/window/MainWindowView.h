#pragma once
// What the main window's logic asks of the window around it, beyond its own controls: the
// dial, the lamp, the page host and the device pages. The Qt window implements it; the
// command-line tool implements what it reports; the defaults do nothing.

#include <string>

namespace orvane {

class CMainWindowView {
 public:
  virtual ~CMainWindowView() = default;

  /// The compass dial's heading (TIMER_DIAL).
  virtual void SetDialHeading(double yaw) { (void)yaw; }
  /// The alarm lamp (TIMER_RATE).
  virtual void SetAlarmLamp(bool on) { (void)on; }
  /// Shows the chart page or the selected model's page (after a model change).
  virtual void ShowPages() {}
  /// The port opened: start the refresh timer of the page shown now.
  virtual void StartPageTimersOnOpen() {}
  /// The port closed: stop the chart page's and the standard settings page's timers.
  virtual void StopPageTimersOnClose() {}
  /// A calibration start was acknowledged: start the countdown of the standard settings
  /// page, or of the VNX660 page when `vnx660`.
  virtual void StartCalCountdown(bool vnx660) { (void)vnx660; }
  /// A calibration stop was acknowledged with status 0: the sampling page's X, Y, Z.
  virtual void SetCalibrationResults(int x, int y, int z) { (void)x, (void)y, (void)z; }
  /// The sampling page's installation read-back list.
  virtual void SelectInstallReadback(int entry) { (void)entry; }
  /// A reading was accepted (AppState holds it).
  virtual void ReadingAccepted() {}
  /// Whether the reading shown is live: the numbers, the dial's needle and the 3D model are
  /// drawn dimmed while it is not.
  virtual void SetLive(bool live) { (void)live; }
  /// Closes the message box showing `text`, if one is open (a notice replaced).
  virtual void CloseNotice(const std::string& text) { (void)text; }
  /// The port closed: every display shows the last reading once more, so they agree.
  virtual void ShowLastReading() {}
  /// A calibration save was acknowledged, and its success box has been closed.
  virtual void CalibrationSaved() {}
  /// The sampling page's sample count text.
  virtual void SetSampleText(const std::string& text) { (void)text; }
};

}  // namespace orvane
