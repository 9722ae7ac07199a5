#include "core/pages/CalDlgLogic.h"

#include "core/pages/PageIds.h"
#include "core/pages/SetTextIfChanged.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/ModelTable.h"

namespace orvane {

using namespace caldlg;

namespace {

constexpr std::array<LayoutRegistration, 19> kLayout{{
    {kAttitudeGroup, kLayoutStretch}, {kInstallSetGroup, kLayoutStretch},
    {kInstallGetGroup, kLayoutStretch}, {kDeclinationGroup, kLayoutStretch},
    {kCalModeGroup, kLayoutStretch}, {kOperationGroup, kLayoutStretch},
    {kResultGroup, kLayoutStretch}, {kDeclinationValue, LAYOUT_ANCHOR_TOP},
    {kDeclinationGet, LAYOUT_ANCHOR_TOP}, {kSample, LAYOUT_ANCHOR_TOP},
    {kStart, LAYOUT_ANCHOR_TOP}, {kStop, LAYOUT_ANCHOR_TOP}, {kSave, LAYOUT_ANCHOR_TOP},
    {kXLabel, LAYOUT_ANCHOR_TOP}, {kYLabel, LAYOUT_ANCHOR_TOP}, {kZLabel, LAYOUT_ANCHOR_TOP},
    {kXValue, LAYOUT_ANCHOR_TOP}, {kYValue, LAYOUT_ANCHOR_TOP}, {kZValue, LAYOUT_ANCHOR_TOP},
}};

// Models whose horizontal calibration is saved with 0x51 rather than 0x0A.
bool SavesWithStatusCommand(DeviceModel model) { return model == 5 || model == 6 || model == 13; }

}  // namespace

CCalDlgLogic::CCalDlgLogic(PageContext ctx) : CDevicePage(ctx) {}

std::span<const LayoutRegistration> CCalDlgLogic::LayoutItems() const { return kLayout; }

void CCalDlgLogic::Initialise() {
  const std::string horizontal = ctx_.strings.Load(IDS_INSTALL_HORIZONTAL);
  const std::string vertical = ctx_.strings.Load(IDS_INSTALL_VERTICAL);
  FillList(kInstallList, {horizontal, vertical});
  FillList(kInstallReadback, {horizontal, vertical});
  ctx_.host.Select(kInstallList, 0);
  FillList(kCalModeList, {ctx_.strings.Load(IDS_CAL_MANUAL), ctx_.strings.Load(IDS_CAL_AUTO)});
  ctx_.host.Select(kCalModeList, 0);
}

void CCalDlgLogic::OnClick(int controlId) {
  switch (controlId) {
    case kDeclinationGet: OnGet(); break;
    case kInstallSet: OnInstallSet(); break;
    case kInstallGet: OnInstallGet(); break;
    case kCalModeSet: OnCalModeSet(); break;
    case kSample: OnSample(); break;
    case kStart: OnStartStop(CommandKind::StartHorizontalCal); break;
    case kStop: OnStartStop(CommandKind::StopCal); break;
    case kSave: OnSave(); break;
    default: break;
  }
}

void CCalDlgLogic::OnTimer(int) { Refresh(); }

void CCalDlgLogic::Refresh() {
  RefreshAttitude();
  CControlHost& host = ctx_.host;
  SetTextIfChanged(host, kSampleValue, sampleText_);
  SetTextIfChanged(host, kXValue, xText_ + "%");
  SetTextIfChanged(host, kYValue, yText_ + "%");
  SetTextIfChanged(host, kZValue, zText_ + "%");
}

void CCalDlgLogic::SetCalibrationResults(int x, int y, int z) {
  xText_ = std::to_string(x);
  yText_ = std::to_string(y);
  zText_ = std::to_string(z);
}

void CCalDlgLogic::SelectInstallReadback(int entry) { ctx_.host.Select(kInstallReadback, entry); }

void CCalDlgLogic::OnGet() {
  if (Is68()) codec_.SendCommand68(kCmdQueryDeclination);
  ReportPending(CommandKind::QueryDeclination);
}

void CCalDlgLogic::OnInstallSet() {
  const int index = ctx_.host.Selected(kInstallList);
  if (index < 0) return;
  ctx_.state.pendingValue = static_cast<std::uint16_t>(index);
  if (Is68()) {
    const auto byte = static_cast<std::uint8_t>(index);
    codec_.SendCommand68Data(kCmdSetInstallMode, &byte, 1);
  }
  ReportPending(CommandKind::SetInstallMode);
}

void CCalDlgLogic::OnInstallGet() {
  // 0x41 queries the installation mode only on the sampling models; others calibrate.
  if (IsSamplingModel(Model())) codec_.SendCommand68(kCmdQueryInstallMode);
  ReportPending(CommandKind::QueryInstallMode);
}

void CCalDlgLogic::OnCalModeSet() {
  // Sent once and never awaited: the pending record stays as it is.
  const int index = ctx_.host.Selected(kCalModeList);
  if (index < 0) return;
  codec_.SendCommand68(index == 0 ? kCmdCalModeManual : kCmdCalModeAutomatic);
}

void CCalDlgLogic::OnSample() { codec_.SendCommand68(kCmdTakeSample); }

void CCalDlgLogic::OnStartStop(CommandKind kind) {
  startStopKind_ = kind;
  if (Is68()) codec_.SendQueryCommand(startStopKind_);
  else codec_.SendTextQueryCommand(startStopKind_);  // nothing for Stop
  ReportPending(startStopKind_);
}

void CCalDlgLogic::OnSave() {
  if (Is68())
    codec_.SendCommand68(SavesWithStatusCommand(Model()) ? kCmdSaveHorizontalCalStatus
                                                         : kCmdSaveHorizontalCal);
  ReportPending(CommandKind::SaveHorizontalCal);
}

}  // namespace orvane
