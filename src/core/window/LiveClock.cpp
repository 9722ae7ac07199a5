#include "core/window/LiveClock.h"

#include <algorithm>

namespace orvane {

void CLiveClock::Opened(Ms now) {
  open_ = true;
  readSinceOpen_ = false;
  since_ = now;
  gapCount_ = 0;
  nextGap_ = 0;
}

void CLiveClock::ReadingAt(Ms now) {
  if (!open_) return;
  if (readSinceOpen_) {
    gaps_[nextGap_] = now - since_;
    nextGap_ = (nextGap_ + 1) % kGapsKept;
    gapCount_ = std::min(gapCount_ + 1, kGapsKept);
  }
  readSinceOpen_ = true;
  since_ = now;
}

void CLiveClock::Stopped() {
  open_ = false;
  readSinceOpen_ = false;
}

Ms CLiveClock::Pace() const {
  // The longest recent gap: a stream read in chunks comes in bursts with gaps between.
  Ms longest{0};
  for (int i = 0; i < gapCount_; ++i) longest = std::max(longest, gaps_[i]);
  return longest;
}

Ms CLiveClock::Threshold(OutputMode mode, Ms pollPeriod) const {
  Ms period = Pace();
  if (mode == OutputMode::Answer) period = std::max(period, pollPeriod);
  // A stream's pace is known from its second reading on; until then the frequency list may
  // say anything, so a second is assumed at least.
  else if (gapCount_ == 0) period = std::max(pollPeriod, kShortestSilence);
  return std::max(kShortestSilence, period * kPeriods);
}

bool CLiveClock::IsLive(Ms now, OutputMode mode, Ms pollPeriod) const {
  return open_ && readSinceOpen_ && now - since_ <= Threshold(mode, pollPeriod);
}

std::optional<Ms> CLiveClock::Silence(Ms now) const {
  if (!open_) return std::nullopt;
  return std::max(Ms{0}, now - since_);
}

std::string NoDataText(Ms silence, Language language) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(silence).count();
  long long amount = seconds;
  const char* en = "s";
  const char* zh = "秒";
  if (seconds >= 100 * 60) {
    amount = seconds / 3600;
    en = "h";
    zh = "小时";
  } else if (seconds >= 100) {
    amount = seconds / 60;
    en = "min";
    zh = "分钟";
  }
  const std::string n = std::to_string(amount);
  if (language == Language::Chinese) return n + " " + zh + "无数据";
  return "No data for " + n + " " + en;
}

}  // namespace orvane
