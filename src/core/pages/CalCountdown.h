#pragma once
// The 40-second calibration countdown of the standard settings page and the VNX660 page:
// the tip counts the seconds, the bar fills, and the 41st tick shows the mode's completion
// tip. Ticks come from the page's TIMER_CAL_COUNTDOWN, started by the main window when the
// module acknowledges a calibration start.

#include <cstdint>
#include <optional>
#include <string>

#include "core/runtime/ControlHost.h"
#include "core/settings/StringTable.h"

namespace orvane {

/// The preparation tip `preparationTipId` (string 122, 123 or 124) without any "Preparing ",
/// followed by " is satisfied !". Nullopt when the tip is missing from the table.
std::optional<std::string> CompletionTip(const CStringTable& strings, int preparationTipId);

class CCalCountdown {
 public:
  /// Number of progress steps, also the bar's range.
  static constexpr std::uint8_t kLimit = 40;

  CCalCountdown(CControlHost& host, const CStringTable& strings);

  /// Bar range 0 … kLimit, position 0.
  void InitialiseProgress();
  /// Starts the countdown timer; a running one restarts its period and keeps its tick.
  void Start();
  /// One tick of the countdown timer. Counting: shows "Tip: Calibrating...   " and the next
  /// second, and advances the bar. The 41st tick stops the timer, starts the tick count
  /// again and returns the completion tip of `preparationTipId`, which the page shows.
  /// Returns nullopt on a counting tick (or when the completion tip cannot be built).
  std::optional<std::string> Tick(int preparationTipId);

  /// The tick the next timer message handles (1 … 41).
  std::uint8_t NextTick() const { return tick_; }

 private:
  void StepProgress();

  CControlHost& host_;
  const CStringTable& strings_;
  std::string calibratingText_;
  std::uint8_t tick_ = 1;
};

}  // namespace orvane
