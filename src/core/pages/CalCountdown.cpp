#include "core/pages/CalCountdown.h"

#include "core/pages/PageIds.h"
#include "core/pages/SetTextIfChanged.h"

namespace orvane {

using namespace pageids;

std::optional<std::string> CompletionTip(const CStringTable& strings, int preparationTipId) {
  auto tip = strings.Find(preparationTipId);
  if (!tip) return std::nullopt;
  const std::string preparing = strings.Load(IDS_PREPARING);
  if (!preparing.empty()) {
    for (auto at = tip->find(preparing); at != std::string::npos; at = tip->find(preparing, at))
      tip->erase(at, preparing.size());
  }
  // Built from the table's text every time, so a second calibration shows it once too.
  return *tip + strings.Load(IDS_IS_SATISFIED);
}

CCalCountdown::CCalCountdown(CControlHost& host, const CStringTable& strings)
    : host_(host), strings_(strings), calibratingText_(strings.Load(IDS_CALIBRATING)) {}

void CCalCountdown::InitialiseProgress() {
  host_.SetRange(kCalProgress, 0, kLimit);
  host_.SetPos(kCalProgress, 0);
}

void CCalCountdown::Start() { host_.StartTimer(TIMER_CAL_COUNTDOWN, kCountdownPeriodMs); }

std::optional<std::string> CCalCountdown::Tick(int preparationTipId) {
  const std::uint8_t t = tick_;
  tick_ = static_cast<std::uint8_t>(t + 1);
  if (t <= kLimit) {
    SetTextIfChanged(host_, kCalTip, calibratingText_ + std::to_string(t + 1) + "s");
    StepProgress();
    return std::nullopt;
  }
  host_.StopTimer(TIMER_CAL_COUNTDOWN);
  tick_ = 1;
  return CompletionTip(strings_, preparationTipId);
}

void CCalCountdown::StepProgress() {
  // A bar already at its end starts over, as a stepped progress bar does.
  const int pos = host_.Pos(kCalProgress);
  host_.SetPos(kCalProgress, pos >= kLimit ? 1 : pos + 1);
}

}  // namespace orvane
