/*
 * Drives the sampling calibration page. Initialise fills the installation, read-back and
 * calibration-mode lists. OnClick sends each button to one CPageOperations call, and the Outcome
 * of that call goes to ShowRefusal. Every timer message repaints the attitude row, the sample
 * count and the X, Y, Z results. Those values come from fields that the main window writes through
 * SetSampleText and SetCalibrationResults, so the page shows what the module reported at its last
 * answer.
 */
#include "core/pages/CalDlgLogic.h"

#include "core/pages/PageIds.h"
#include "core/pages/SetTextIfChanged.h"
#include "core/runtime/UiThreadCheck.h"

namespace orvane {

using namespace pageids;
using namespace caldlg;

namespace {

// The seven group boxes stretch with the page's width. The other controls carry only
// LAYOUT_ANCHOR_TOP and no horizontal bits, so CChildLayout moves them right by half the width
// change and never moves them vertically.
constexpr std::array<LayoutRegistration, 20> kLayout{{
    {kAttitudeGroup, kLayoutStretch}, {kInstallSetGroup, kLayoutStretch},
    {kInstallGetGroup, kLayoutStretch}, {kDeclinationGroup, kLayoutStretch},
    {kCalModeGroup, kLayoutStretch}, {kOperationGroup, kLayoutStretch},
    {kResultGroup, kLayoutStretch}, {kDeclinationValue, LAYOUT_ANCHOR_TOP},
    {kDeclinationGet, LAYOUT_ANCHOR_TOP}, {kSample, LAYOUT_ANCHOR_TOP},
    {kStart, LAYOUT_ANCHOR_TOP}, {kStop, LAYOUT_ANCHOR_TOP}, {kSave, LAYOUT_ANCHOR_TOP},
    {kXLabel, LAYOUT_ANCHOR_TOP}, {kYLabel, LAYOUT_ANCHOR_TOP}, {kZLabel, LAYOUT_ANCHOR_TOP},
    {kXValue, LAYOUT_ANCHOR_TOP}, {kYValue, LAYOUT_ANCHOR_TOP}, {kZValue, LAYOUT_ANCHOR_TOP},
    {kHeadingCheck, LAYOUT_ANCHOR_TOP},
}};

}  // namespace

CCalDlgLogic::CCalDlgLogic(PageContext ctx) : CDevicePage(ctx) {}

std::span<const LayoutRegistration> CCalDlgLogic::LayoutItems() const { return kLayout; }

void CCalDlgLogic::Initialise() {
  ExpectUiThread(ctx_.host);
  const std::string horizontal = ctx_.strings.Load(IDS_INSTALL_HORIZONTAL);
  const std::string vertical = ctx_.strings.Load(IDS_INSTALL_VERTICAL);
  // Both lists get the same two entries in the same order, so index 0 is horizontal and 1 is
  // vertical, which is what SelectInstallReadback relies on.
  FillList(kInstallList, {horizontal, vertical});
  FillList(kInstallReadback, {horizontal, vertical});
  ctx_.host.Select(kInstallList, 0);
  FillList(kCalModeList, {ctx_.strings.Load(IDS_CAL_MANUAL), ctx_.strings.Load(IDS_CAL_AUTO)});
  ctx_.host.Select(kCalModeList, 0);
}

void CCalDlgLogic::OnClick(int controlId) {
  ExpectUiThread(ctx_.host);
  switch (controlId) {
    case kDeclinationGet: OnGet(); break;
    case kInstallSet: OnInstallSet(); break;
    case kInstallGet: OnInstallGet(); break;
    case kCalModeSet: OnCalModeSet(); break;
    case kSample: OnSample(); break;
    case kStart: OnStart(); break;
    case kStop: OnStop(); break;
    case kSave: OnSave(); break;
    default: break;
  }
}

// The id is ignored, so a refresh tick and any other timer both repaint.
void CCalDlgLogic::OnTimer(int) {
  ExpectUiThread(ctx_.host);
  Refresh();
}

void CCalDlgLogic::Refresh() {
  RefreshAttitude();
  CControlHost& host = ctx_.host;
  SetTextIfChanged(host, kSampleValue, sampleText_);
  // The results are stored as bare integers and the percent sign is added here; 87 shows as "87%".
  SetTextIfChanged(host, kXValue, xText_ + "%");
  SetTextIfChanged(host, kYValue, yText_ + "%");
  SetTextIfChanged(host, kZValue, zText_ + "%");
}

// Only stores the values; the next Refresh shows them.
void CCalDlgLogic::SetCalibrationResults(int x, int y, int z) {
  xText_ = std::to_string(x);
  yText_ = std::to_string(y);
  zText_ = std::to_string(z);
}

void CCalDlgLogic::SelectInstallReadback(int entry) { ctx_.host.Select(kInstallReadback, entry); }

void CCalDlgLogic::OnGet() { ShowRefusal(ctx_.ops.QueryDeclination()); }

void CCalDlgLogic::OnInstallSet() {
  ShowRefusal(ctx_.ops.SetInstallMode(ctx_.host.Selected(kInstallList)));
}

void CCalDlgLogic::OnInstallGet() { ShowRefusal(ctx_.ops.QueryInstallMode()); }

void CCalDlgLogic::OnCalModeSet() {
  const int index = ctx_.host.Selected(kCalModeList);
  // A list with nothing selected sends nothing. Entry 0 (manual) sends false and entry 1
  // (automatic) sends true.
  if (index >= 0) ShowRefusal(ctx_.ops.SetCalibrationMode(index != 0));
}

void CCalDlgLogic::OnSample() { ShowRefusal(ctx_.ops.TakeSample()); }

// This page always starts and saves the horizontal position; it has no position radios.
void CCalDlgLogic::OnStart() { ShowRefusal(ctx_.ops.StartCalibration(CalPosition::Horizontal)); }

void CCalDlgLogic::OnStop() { ShowRefusal(ctx_.ops.StopCalibration()); }

void CCalDlgLogic::OnSave() { ShowRefusal(ctx_.ops.SaveCalibration(CalPosition::Horizontal)); }

}  // namespace orvane
