#pragma once
// Whether the reading on screen is live. A module sends at its own pace; only a silence
// longer than that pace explains is news. UI thread only.

#include <optional>
#include <string>

#include "core/device/DeviceState.h"
#include "core/runtime/Clock.h"
#include "core/settings/StringTable.h"

namespace orvane {

class CLiveClock {
 public:
  /// A silence this short never dims: a slow tick of the screen is not a stall.
  static constexpr Ms kShortestSilence{1000};
  /// How many of the module's periods may pass without a reading.
  static constexpr int kPeriods = 3;

  /// The port opened at `now`: silence is counted from here until the first reading.
  void Opened(Ms now);
  /// A reading arrived at `now`.
  void ReadingAt(Ms now);
  /// The port closed or the adapter was pulled: nothing shown is live from now on.
  void Stopped();

  /// The silence still taken as live: three periods of the module's pace, at least 1 s. The
  /// pace is the polling period in answer output, or the gap between its latest readings
  /// when that is longer; in auto output the gaps alone (a second at least until two came).
  Ms Threshold(OutputMode mode, Ms pollPeriod) const;
  /// Open, a reading since, and no silence beyond the threshold.
  bool IsLive(Ms now, OutputMode mode, Ms pollPeriod) const;
  /// How long nothing has come while the port is open; nullopt while closed.
  std::optional<Ms> Silence(Ms now) const;

 private:
  static constexpr int kGapsKept = 4;
  Ms Pace() const;

  bool open_ = false;
  bool readSinceOpen_ = false;
  Ms since_{};  // the latest reading, or the opening before the first
  Ms gaps_[kGapsKept]{};
  int gapCount_ = 0;
  int nextGap_ = 0;
};

/// "No data for 4 s" / "4 秒无数据"; minutes from 100 s on, hours from 100 min on.
std::string NoDataText(Ms silence, Language language);

}  // namespace orvane
