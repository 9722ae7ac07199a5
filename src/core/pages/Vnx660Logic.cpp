#include "core/pages/Vnx660Logic.h"

#include "core/pages/PageIds.h"
#include "core/pages/SetTextIfChanged.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/UserInput.h"

namespace orvane {

using namespace vnx660;

namespace {

constexpr std::array<LayoutRegistration, 12> kLayout{{
    {kAttitudeGroup, kLayoutStretch}, {kWorkModeGroup, kLayoutStretch},
    {kThresholdGroup, kLayoutStretch}, {kDeclinationGroup, kLayoutStretch},
    {kCalibrationGroup, kLayoutStretch}, {kStateGroup, kLayoutStretch},
    {kDeclinationValue, LAYOUT_ANCHOR_TOP}, {kDeclinationGet, LAYOUT_ANCHOR_TOP},
    {kSave, LAYOUT_ANCHOR_TOP}, {kStart, LAYOUT_ANCHOR_TOP},
    {kCalProgress, LAYOUT_ANCHOR_TOP}, {kCalTip, LAYOUT_ANCHOR_TOP},
}};

constexpr double kMaxThreshold = 255;

}  // namespace

CVNX660Logic::CVNX660Logic(PageContext ctx)
    : CDevicePage(ctx),
      tipText_(ctx.strings.Load(IDS_TIP_PREPARE_HORIZONTAL)),
      countdown_(ctx.host, ctx.strings) {}

std::span<const LayoutRegistration> CVNX660Logic::LayoutItems() const { return kLayout; }

std::optional<std::uint8_t> CVNX660Logic::ParseThreshold(std::string_view text) {
  const auto value = ParseFiniteNumber(text);
  if (!value || *value < 0 || *value > kMaxThreshold) return std::nullopt;
  return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(*value)));
}

void CVNX660Logic::Initialise() {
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
  if (timerId == TIMER_REFRESH) {
    RefreshAttitude();
    RefreshState();
  } else if (timerId == TIMER_CAL_COUNTDOWN) {
    if (auto tip = countdown_.Tick(IDS_TIP_PREPARE_HORIZONTAL)) {
      tipText_ = *tip;
      SetTextIfChanged(ctx_.host, kCalTip, tipText_);
    }
  }
}

void CVNX660Logic::RefreshState() {
  const AttitudeStatus& status = ctx_.state.attitudeStatus;
  const bool known = status.workMode >= 0 && status.workMode < 3;
  stateText_ = known ? workModeNames_[static_cast<std::size_t>(status.workMode)] : "-";
  stateText_ += gyroTexts_[status.gyroOverRange ? 1 : 0];
  SetTextIfChanged(ctx_.host, kStateLabel, stateText_);
}

void CVNX660Logic::OnThresholdSet() {
  // Sent once and never awaited: the pending record stays as it is.
  const auto byte = ParseThreshold(ctx_.host.Text(kThresholdBox));
  if (!byte) {
    ctx_.host.Prompt(Choose("门限必须是0到255之间的数。",
                            "The threshold must be a number from 0 to 255."),
                     "Message", PromptIcon::Warning);
    return;
  }
  if (Is68()) codec_.SendCommand68Data(kCmdSetThreshold, &*byte, 1);
}

void CVNX660Logic::OnWorkModeSet() {
  // Sent once and never awaited: the pending record stays as it is.
  const int index = ctx_.host.Selected(kWorkModeList);
  if (index < 0 || !Is68()) return;
  const auto byte = static_cast<std::uint8_t>(index);
  codec_.SendCommand68Data(kCmdSetWorkMode, &byte, 1);
}

void CVNX660Logic::OnGet() {
  if (Is68()) codec_.SendCommand68(kCmdQueryDeclination);
  ReportPending(CommandKind::QueryDeclination);
}

void CVNX660Logic::OnStart() {
  ctx_.host.SetPos(kCalProgress, 0);
  if (Is68()) codec_.SendQueryCommand(CommandKind::StartHorizontalCal);
  else codec_.SendTextQueryCommand(CommandKind::StartHorizontalCal);
  ReportPending(CommandKind::StartHorizontalCal);
}

void CVNX660Logic::OnSave() {
  if (Is68()) codec_.SendQueryCommand(CommandKind::SaveHorizontalCal);
  else codec_.SendTextQueryCommand(CommandKind::SaveHorizontalCal);
  ReportPending(CommandKind::SaveHorizontalCal);
}

}  // namespace orvane
