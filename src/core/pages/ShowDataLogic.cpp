#include "core/pages/ShowDataLogic.h"

#include "core/pages/PageIds.h"
#include "core/pages/SetTextIfChanged.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/TextCodec.h"

namespace orvane {

using namespace showdata;

namespace {

struct CalModeRow {
  int radio;
  int tipId;
  CommandKind calKind;
  CommandKind saveKind;
};

constexpr std::array<CalModeRow, 3> kCalModes{{
    {kRadioHorizontal, IDS_TIP_PREPARE_HORIZONTAL, CommandKind::StartHorizontalCal,
     CommandKind::SaveHorizontalCal},
    {kRadioUpward, IDS_TIP_PREPARE_UPWARD, CommandKind::StartUpwardCal, CommandKind::SaveUpwardCal},
    {kRadioDownward, IDS_TIP_PREPARE_DOWNWARD, CommandKind::StartDownwardCal,
     CommandKind::SaveDownwardCal},
}};

// Controls a model may lack; the main window hides them all and shows the model's again.
constexpr std::array<int, 6> kModelControls{kThresholdSet, kInstallSet, kRadioUpward,
                                            kRadioDownward, kDefault, kClear};

constexpr int kLayoutFixed = LAYOUT_ANCHOR_TOP | LAYOUT_ANCHOR_LEFT;
constexpr std::array<LayoutRegistration, 15> kLayout{{
    {kAttitudeGroup, kLayoutStretch}, {kThresholdGroup, kLayoutStretch},
    {kInstallGroup, kLayoutStretch}, {kDeclinationGroup, kLayoutStretch},
    {kCalibrationGroup, kLayoutStretch}, {kRadioDownward, LAYOUT_ANCHOR_TOP},
    {kRadioUpward, LAYOUT_ANCHOR_TOP}, {kDeclinationValue, LAYOUT_ANCHOR_TOP},
    {kDeclinationGet, LAYOUT_ANCHOR_TOP}, {kDefault, kLayoutFixed},
    {kSave, LAYOUT_ANCHOR_TOP}, {kCal, LAYOUT_ANCHOR_TOP}, {kClear, LAYOUT_ANCHOR_TOP},
    {kCalProgress, LAYOUT_ANCHOR_TOP}, {kCalTip, LAYOUT_ANCHOR_TOP},
}};

constexpr std::uint16_t kDigitOne = TextValue('1');

}  // namespace

CShowDataLogic::CShowDataLogic(PageContext ctx)
    : CDevicePage(ctx),
      tipId_(IDS_TIP_PREPARE_HORIZONTAL),
      tipText_(ctx.strings.Load(IDS_TIP_PREPARE_HORIZONTAL)),
      countdown_(ctx.host, ctx.strings) {}

std::span<const LayoutRegistration> CShowDataLogic::LayoutItems() const { return kLayout; }

void CShowDataLogic::Initialise() {
  CControlHost& host = ctx_.host;
  host.Check(kRadioHorizontal, true);
  host.Check(kRadioUpward, false);
  host.Check(kRadioDownward, false);
  host.Clear(kThresholdList);
  for (std::string_view text : kThresholdTexts) host.AddItem(kThresholdList, text);
  host.Select(kThresholdList, kInitialThreshold);
  FillList(kInstallList, {ctx_.strings.Load(IDS_INSTALL_HORIZONTAL),
                          ctx_.strings.Load(IDS_INSTALL_VERTICAL)});
  host.Select(kInstallList, 0);
  countdown_.InitialiseProgress();
}

void CShowDataLogic::ApplyModel(DeviceModel model) {
  CControlHost& host = ctx_.host;
  host.Check(kRadioHorizontal, true);
  host.Check(kRadioUpward, false);
  host.Check(kRadioDownward, false);
  OnCalModeRadio();
  for (int id : kModelControls) host.Show(id, false);
  if (model == 5 || model == 6) {  // VNX440_445, VNX450_455: every control
    for (int id : kModelControls) host.Show(id, true);
  } else if (model == 7) {  // VNX510
    host.Show(kInstallSet, true);
    host.Show(kRadioUpward, true);
    host.Show(kDefault, true);
  }
}

void CShowDataLogic::OnClick(int controlId) {
  switch (controlId) {
    case kDeclinationGet: OnGet(); break;
    case kThresholdSet: OnThresholdSet(); break;
    case kInstallSet: OnInstallSet(); break;
    case kDefault: OnDefault(); break;
    case kClear: OnClear(); break;
    case kCal: OnCal(); break;
    case kSave: OnSave(); break;
    case kRadioHorizontal:
    case kRadioUpward:
    case kRadioDownward: OnCalModeRadio(); break;
    default: break;
  }
}

void CShowDataLogic::OnTimer(int timerId) {
  switch (timerId) {
    case TIMER_REFRESH:
      RefreshAttitude();
      break;
    case TIMER_CAL_COUNTDOWN:
      OnCountdownTick();
      break;
    case TIMER_TEXT_FOLLOW_UP:
      ctx_.host.StopTimer(TIMER_TEXT_FOLLOW_UP);
      codec_.SendTextCommand(kTextCalFollowUp, kDigitOne);
      break;
    default:
      break;
  }
}

void CShowDataLogic::OnCalModeRadio() {
  CControlHost& host = ctx_.host;
  host.SetPos(kCalProgress, 0);
  calMode_ = -1;
  for (std::size_t i = 0; i < kCalModes.size(); ++i) {
    if (host.IsChecked(kCalModes[i].radio)) {
      calMode_ = static_cast<int>(i);
      break;
    }
  }
  if (calMode_ >= 0) {
    const CalModeRow& row = kCalModes[static_cast<std::size_t>(calMode_)];
    tipId_ = row.tipId;
    if (auto tip = Find(row.tipId)) tipText_ = *tip;
    calKind_ = row.calKind;
    saveKind_ = row.saveKind;
  }
  SetTextIfChanged(host, kCalTip, tipText_);
}

void CShowDataLogic::SelectCalMode(int mode) {
  for (std::size_t i = 0; i < kCalModes.size(); ++i)
    ctx_.host.Check(kCalModes[i].radio, static_cast<int>(i) == mode);
  OnCalModeRadio();
}

void CShowDataLogic::OnGet() {
  if (Is68()) codec_.SendCommand68(kCmdQueryDeclination);
  ReportPending(CommandKind::QueryDeclination);
}

void CShowDataLogic::OnThresholdSet() {
  // Sent once and never awaited, so the pending record (and a command still waiting in
  // it, with its own value) stays as it is.
  const int index = ctx_.host.Selected(kThresholdList);
  if (index < 0 || !Is68()) return;
  const auto byte = static_cast<std::uint8_t>(index);
  codec_.SendCommand68Data(kCmdSetThreshold, &byte, 1);
}

void CShowDataLogic::OnInstallSet() {
  const int index = ctx_.host.Selected(kInstallList);
  if (index < 0) return;
  ctx_.state.pendingValue = static_cast<std::uint16_t>(index);
  if (Is68()) {
    const auto byte = static_cast<std::uint8_t>(index);
    codec_.SendCommand68Data(kCmdSetInstallMode, &byte, 1);
  } else {
    // The template has no "=": only its checksum is recomputed. The module wants
    // "#F33.6=1" half a second later; the page's one-shot timer sends it.
    codec_.SendTextCommand(index == 0 ? kTextInstallHorizontal : kTextInstallOther, kDigitOne);
    ctx_.host.StartTimer(TIMER_TEXT_FOLLOW_UP, kTextFollowUpMs);
  }
  ReportPending(CommandKind::SetInstallMode);
}

void CShowDataLogic::OnDefault() {
  if (Is68()) codec_.SendCommand68Data(kCmdRestoreFactory, &kRestoreFactoryKey, 1);
  ReportPending(CommandKind::RestoreFactory);
}

void CShowDataLogic::OnClear() {
  ctx_.host.SetPos(kCalProgress, 0);
  if (Is68()) codec_.SendCommand68(kCmdClearCal);
  ReportPending(CommandKind::ClearCal);
}

void CShowDataLogic::OnCal() {
  if (Is68()) codec_.SendQueryCommand(calKind_);
  else codec_.SendTextQueryCommand(calKind_);
  ReportPending(calKind_);
}

void CShowDataLogic::OnSave() {
  if (Is68()) codec_.SendQueryCommand(saveKind_);
  else codec_.SendTextQueryCommand(saveKind_);
  ReportPending(saveKind_);
}

void CShowDataLogic::OnCountdownTick() {
  if (auto tip = countdown_.Tick(tipId_)) {
    tipText_ = *tip;
    SetTextIfChanged(ctx_.host, kCalTip, tipText_);
  }
}

}  // namespace orvane
