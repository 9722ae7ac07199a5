/*
 * Drives the standard settings page. The three radios choose a calibration position, which sets
 * the preparation tip and the position used by Cal and Save. ApplyModel shows only the controls
 * and radios that the model's commands allow. TIMER_REFRESH repaints the attitude row, and
 * TIMER_CAL_COUNTDOWN steps CCalCountdown, whose completion tip replaces the tip text. Restoring
 * the factory settings and clearing the calibration ask for confirmation before they are sent.
 */
#include "core/pages/ShowDataLogic.h"

#include "core/device/RefusalMessage.h"
#include "core/pages/PageIds.h"
#include "core/pages/SetTextIfChanged.h"
#include "core/runtime/UiThreadCheck.h"

namespace orvane {

using namespace pageids;
using namespace showdata;

namespace {

// One row per radio in radio order; a row's index is calMode_ and the mode SelectCalMode takes.
struct CalModeRow {
  int radio;
  int tipId;
  CalPosition position;
};

constexpr std::array<CalModeRow, 3> kCalModes{{
    {kRadioHorizontal, IDS_TIP_PREPARE_HORIZONTAL, CalPosition::Horizontal},
    {kRadioUpward, IDS_TIP_PREPARE_UPWARD, CalPosition::Upward},
    {kRadioDownward, IDS_TIP_PREPARE_DOWNWARD, CalPosition::Downward},
}};

// Controls a model may lack, with what they do.
struct ModelControl {
  int id;
  PageCommand command;
};
// Each of these controls is shown only when PageOffers grants the model its command.
constexpr std::array<ModelControl, 4> kModelCommands{{
    {kThresholdSet, PageCommand::SetThreshold},
    {kInstallSet, PageCommand::SetInstallMode},
    {kDefault, PageCommand::RestoreFactory},
    {kClear, PageCommand::ClearCalibration},
}};

// Left and top anchored: both Move functions return false, so the default button stays put while
// the other buttons shift by half the width change.
constexpr int kLayoutFixed = LAYOUT_ANCHOR_TOP | LAYOUT_ANCHOR_LEFT;
constexpr std::array<LayoutRegistration, 16> kLayout{{
    {kAttitudeGroup, kLayoutStretch}, {kThresholdGroup, kLayoutStretch},
    {kInstallGroup, kLayoutStretch}, {kDeclinationGroup, kLayoutStretch},
    {kCalibrationGroup, kLayoutStretch}, {kRadioDownward, LAYOUT_ANCHOR_TOP},
    {kRadioUpward, LAYOUT_ANCHOR_TOP}, {kDeclinationValue, LAYOUT_ANCHOR_TOP},
    {kDeclinationGet, LAYOUT_ANCHOR_TOP}, {kDefault, kLayoutFixed},
    {kSave, LAYOUT_ANCHOR_TOP}, {kCal, LAYOUT_ANCHOR_TOP}, {kClear, LAYOUT_ANCHOR_TOP},
    {kCalProgress, LAYOUT_ANCHOR_TOP}, {kCalTip, LAYOUT_ANCHOR_TOP}, {kHeadingCheck, LAYOUT_ANCHOR_TOP},
}};

}  // namespace

// The tip starts as the horizontal preparation text, matching the radio that Initialise checks.
CShowDataLogic::CShowDataLogic(PageContext ctx)
    : CDevicePage(ctx),
      tipId_(IDS_TIP_PREPARE_HORIZONTAL),
      tipText_(ctx.strings.Load(IDS_TIP_PREPARE_HORIZONTAL)),
      countdown_(ctx.host, ctx.strings) {}

std::span<const LayoutRegistration> CShowDataLogic::LayoutItems() const { return kLayout; }

void CShowDataLogic::Initialise() {
  ExpectUiThread(ctx_.host);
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
  // Sets the bar's range to 0 … 40 at position 0.
  countdown_.InitialiseProgress();
}

void CShowDataLogic::ApplyModel(DeviceModel model) {
  CControlHost& host = ctx_.host;
  // The radios go back to horizontal before any of them is hidden, so a hidden radio cannot remain
  // the checked one. OnCalModeRadio then brings the tip and position into line.
  host.Check(kRadioHorizontal, true);
  host.Check(kRadioUpward, false);
  host.Check(kRadioDownward, false);
  OnCalModeRadio();
  for (const ModelControl& control : kModelCommands)
    host.Show(control.id, PageOffers(model, control.command));
  host.Show(kRadioUpward, PageOffersPosition(model, CalPosition::Upward));
  host.Show(kRadioDownward, PageOffersPosition(model, CalPosition::Downward));
}

void CShowDataLogic::OnClick(int controlId) {
  ExpectUiThread(ctx_.host);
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
    // Any of the three radios re-reads all three, because the check has already moved when the
    // click arrives.
    case kRadioDownward: OnCalModeRadio(); break;
    default: break;
  }
}

// Timer ids other than these two are ignored.
void CShowDataLogic::OnTimer(int timerId) {
  ExpectUiThread(ctx_.host);
  switch (timerId) {
    case TIMER_REFRESH:
      RefreshAttitude();
      break;
    case TIMER_CAL_COUNTDOWN:
      OnCountdownTick();
      break;
    default:
      break;
  }
}

void CShowDataLogic::OnCalModeRadio() {
  CControlHost& host = ctx_.host;
  // Every change of mode empties the progress bar.
  host.SetPos(kCalProgress, 0);
  // Stays -1 when no radio is checked. The tip id, tip text and position then keep their previous
  // values, but the tip is still rewritten.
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
    // A tip missing from the table keeps the previous text while tipId_ moves to the new row.
    if (auto tip = Find(row.tipId)) tipText_ = *tip;
    position_ = row.position;
  }
  SetTextIfChanged(host, kCalTip, tipText_);
}

// Modes 0 to 2 check one radio. Any other value unchecks all three, and OnCalModeRadio then keeps
// the previous mode.
void CShowDataLogic::SelectCalMode(int mode) {
  for (std::size_t i = 0; i < kCalModes.size(); ++i)
    ctx_.host.Check(kCalModes[i].radio, static_cast<int>(i) == mode);
  OnCalModeRadio();
}

void CShowDataLogic::OnGet() { ShowRefusal(ctx_.ops.QueryDeclination()); }

void CShowDataLogic::OnThresholdSet() {
  // The threshold list's selected index is what gets sent.
  ShowRefusal(ctx_.ops.SetThreshold(ctx_.host.Selected(kThresholdList)));
}

void CShowDataLogic::OnInstallSet() {
  ShowRefusal(ctx_.ops.SetInstallMode(ctx_.host.Selected(kInstallList)));
}

void CShowDataLogic::OnDefault() {
  // Cancelling returns before any command is tried.
  if (!Confirm(PageCommand::RestoreFactory)) return;
  ShowRefusal(ctx_.ops.RestoreFactory());
}

void CShowDataLogic::OnClear() {
  if (!Confirm(PageCommand::ClearCalibration)) return;
  // The bar is emptied once the user confirms, before the outcome is known.
  ctx_.host.SetPos(kCalProgress, 0);
  ShowRefusal(ctx_.ops.ClearCalibration());
}

bool CShowDataLogic::Confirm(PageCommand command) {
  // Only a command that would go out erases anything: nothing to ask otherwise.
  if (!ctx_.ops.CanSend(command)) return true;
  return ctx_.host.Ask(ConfirmationQuestion(command, ctx_.language.languageIndex),
                       kMessageCaption);
}

// Uses the position of the radio last read by OnCalModeRadio.
void CShowDataLogic::OnCal() { ShowRefusal(ctx_.ops.StartCalibration(position_)); }

void CShowDataLogic::OnSave() { ShowRefusal(ctx_.ops.SaveCalibration(position_)); }

void CShowDataLogic::OnCountdownTick() {
  // Counting ticks return nullopt because CCalCountdown writes the tip itself. Only the completion
  // tip is stored in tipText_, so it stays the fallback text until a radio supplies a new one.
  if (auto tip = countdown_.Tick(tipId_)) {
    tipText_ = *tip;
    SetTextIfChanged(ctx_.host, kCalTip, tipText_);
  }
}

}  // namespace orvane
