/*
 * Drives the VNX660 page from host events. Initialise loads the work-mode and gyroscope strings,
 * fills the work-mode list and checks the horizontal radio. OnClick sends each button's operation
 * and hands its outcome to ShowRefusal. OnTimer either redraws the state from the shared exchange
 * or advances the calibration countdown. RefreshState indexes the strings Initialise loads, so
 * Initialise has to run before the first refresh tick, or the state label shows empty text.
 * Calibration here always starts and saves at the horizontal position.
 */
#include "core/pages/Vnx660Logic.h"

#include "core/pages/PageIds.h"
#include "core/pages/SetTextIfChanged.h"
#include "core/protocol/UserInput.h"
#include "core/runtime/UiThreadCheck.h"

namespace orvane {

using namespace pageids;
using namespace vnx660;

namespace {

// Each group stretches with the page, while the value, buttons, bar, tip and heading check stay
// anchored to the top.
constexpr std::array<LayoutRegistration, 13> kLayout{{
    {kAttitudeGroup, kLayoutStretch}, {kWorkModeGroup, kLayoutStretch},
    {kThresholdGroup, kLayoutStretch}, {kDeclinationGroup, kLayoutStretch},
    {kCalibrationGroup, kLayoutStretch}, {kStateGroup, kLayoutStretch},
    {kDeclinationValue, LAYOUT_ANCHOR_TOP}, {kDeclinationGet, LAYOUT_ANCHOR_TOP},
    {kSave, LAYOUT_ANCHOR_TOP}, {kStart, LAYOUT_ANCHOR_TOP},
    {kCalProgress, LAYOUT_ANCHOR_TOP}, {kCalTip, LAYOUT_ANCHOR_TOP}, {kHeadingCheck, LAYOUT_ANCHOR_TOP},
}};

}  // namespace

CVNX660Logic::CVNX660Logic(PageContext ctx)
    : CDevicePage(ctx),
      tipText_(ctx.strings.Load(IDS_TIP_PREPARE_HORIZONTAL)),
      countdown_(ctx.host, ctx.strings) {}

std::span<const LayoutRegistration> CVNX660Logic::LayoutItems() const { return kLayout; }

void CVNX660Logic::Initialise() {
  ExpectUiThread(ctx_.host);
  ctx_.host.Check(kRadioHorizontal, true);
  workModeNames_ = {ctx_.strings.Load(IDS_WORK_ONLY_COMPASS),
                    ctx_.strings.Load(IDS_WORK_INTEGRATED_ANTI),
                    ctx_.strings.Load(IDS_WORK_INTEGRATED_NO_ANTI)};
  gyroTexts_ = {ctx_.strings.Load(IDS_GYRO_IN_RANGE), ctx_.strings.Load(IDS_GYRO_OUT_OF_RANGE)};
  FillList(kWorkModeList, {workModeNames_[0], workModeNames_[1], workModeNames_[2]});
  ctx_.host.Select(kWorkModeList, 0);
  countdown_.InitialiseProgress();
}

void CVNX660Logic::OnClick(int controlId) {
  ExpectUiThread(ctx_.host);
  switch (controlId) {
    case kThresholdSet: OnThresholdSet(); break;
    case kWorkModeSet: OnWorkModeSet(); break;
    case kDeclinationGet: OnGet(); break;
    case kStart: OnStart(); break;
    case kSave: OnSave(); break;
    default: break;
  }
}

void CVNX660Logic::OnTimer(int timerId) {
  ExpectUiThread(ctx_.host);
  if (timerId == TIMER_REFRESH) {
    RefreshAttitude();
    RefreshState();
  } else if (timerId == TIMER_CAL_COUNTDOWN) {
    // Only when Tick yields a tip is it kept for TipText and written to the tip label.
    if (auto tip = countdown_.Tick(IDS_TIP_PREPARE_HORIZONTAL)) {
      tipText_ = *tip;
      SetTextIfChanged(ctx_.host, kCalTip, tipText_);
    }
  }
}

void CVNX660Logic::RefreshState() {
  const AttitudeStatus& status = ctx_.exchange.attitudeStatus;
  // A work mode outside 0–2, such as -1 or 5, shows "-" instead of indexing past workModeNames_.
  // The gyroscope text is always appended: mode 1 over range gives workModeNames_[1] followed by
  // gyroTexts_[1].
  const bool known = status.workMode >= 0 && status.workMode < 3;
  stateText_ = known ? workModeNames_[static_cast<std::size_t>(status.workMode)] : "-";
  stateText_ += gyroTexts_[status.gyroOverRange ? 1 : 0];
  SetTextIfChanged(ctx_.host, kStateLabel, stateText_);
}

void CVNX660Logic::OnThresholdSet() {
  // The typed text goes through ParseFiniteNumber, and its result goes to SetThresholdValue
  // whether or not the text parsed.
  ShowRefusal(ctx_.ops.SetThresholdValue(ParseFiniteNumber(ctx_.host.Text(kThresholdBox))));
}

void CVNX660Logic::OnWorkModeSet() {
  // The list index is sent as the mode, in the order Initialise filled it: 0, 1, 2.
  ShowRefusal(ctx_.ops.SetWorkMode(ctx_.host.Selected(kWorkModeList)));
}

void CVNX660Logic::OnGet() { ShowRefusal(ctx_.ops.QueryDeclination()); }

void CVNX660Logic::OnStart() {
  // The bar is reset before the start is sent. The countdown runs only once StartCountdown is
  // called after the acknowledgement.
  ctx_.host.SetPos(kCalProgress, 0);
  ShowRefusal(ctx_.ops.StartCalibration(CalPosition::Horizontal));
}

void CVNX660Logic::OnSave() { ShowRefusal(ctx_.ops.SaveCalibration(CalPosition::Horizontal)); }

}  // namespace orvane
