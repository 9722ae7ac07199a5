#include "core/window/ConnectionControl.h"

#include "core/window/MainWindowIds.h"
#include "core/protocol/Frame68.h"
#include "core/serial/PortList.h"
#include "core/window/PortListControls.h"
#include "core/serial/SerialLink.h"

namespace orvane {

using mainwnd::kOpenClose;

namespace {

constexpr int kFallbackBaudRate = 9600;

template <typename Table>
auto Entry(const Table& table, int index, typename Table::value_type fallback) {
  return index >= 0 && index < static_cast<int>(table.size())
             ? table[static_cast<std::size_t>(index)]
             : fallback;
}

}  // namespace

void CConnectionControl::TakeLineSettingsFromLists() {
  LineSettings& line = ctx_.state.lineSettings;
  line.portNumber = ParseComNumber(ctx_.host.Text(kComList));
  // A list without a selection keeps the rate or parity in use (9600 and N at first).
  const int baudFallback = line.baudRate > 0 ? line.baudRate : kFallbackBaudRate;
  line.baudRate = Entry(kBaudTable, ctx_.host.Selected(kBaudList), baudFallback);
  line.parity = Entry(kParityTable, ctx_.host.Selected(kParityList), line.parity);
}

void CConnectionControl::ShowOpenFailure() {
  std::string text = ctx_.strings.Load(IDS_PORT_OPEN_FAILED);
  const std::string reason = ctx_.link.LastOpenFailure();
  if (!reason.empty()) text += "\n" + reason;
  ctx_.host.Prompt(text, "Message", PromptIcon::Warning);
}

void CConnectionControl::OnOpenClose() {
  TakeLineSettingsFromLists();
  if (ctx_.state.portOpen) {
    CloseConnection();
    return;
  }
  if (ctx_.link.Open()) OpenConnection();
  else ShowOpenFailure();
}

void CConnectionControl::OpenConnection() {
  AppState& s = ctx_.state;
  s.rxState = kRxIdle;
  ctx_.link.StartReader();
  s.portOpen = true;
  ctx_.host.SetText(kOpenClose, ctx_.strings.Load(IDS_CLOSE));
  ctx_.host.StartTimer(mainwnd::TIMER_DIAL, mainwnd::kDialPeriodMs);
  ctx_.host.StartTimer(mainwnd::TIMER_RATE, mainwnd::kRatePeriodMs);
  ctx_.host.StartTimer(mainwnd::TIMER_LOG_FLUSH, mainwnd::kLogFlushPeriodMs);
  ctx_.view.StartPageTimersOnOpen();
  control_.ApplyAddress(true);
}

void CConnectionControl::CloseConnection() {
  control_.Receive().ResetForPortClose();
  ctx_.link.Close();
  ctx_.state.portOpen = false;
  ctx_.host.SetText(kOpenClose, ctx_.strings.Load(IDS_OPEN));
  ctx_.host.StopTimer(mainwnd::TIMER_DIAL);
  ctx_.host.StopTimer(mainwnd::TIMER_LOG_FLUSH);
  ctx_.view.StopPageTimersOnClose();
  control_.SetPolling(false, 1000);
}

bool CConnectionControl::ReopenWithSettings(int baudRate, char parity) {
  LineSettings& line = ctx_.state.lineSettings;
  if (baudRate > 0) line.baudRate = baudRate;
  if (parity != 0) line.parity = parity;
  ctx_.link.Close();
  if (ctx_.link.Open()) {
    ctx_.link.StartReader();
    return true;
  }
  CloseConnection();
  ShowOpenFailure();
  return false;
}

void CConnectionControl::AfterReopen() {
  ctx_.host.StartTimer(mainwnd::TIMER_PROBE, mainwnd::kProbePeriodMs);
  // The angle query goes out as a 68 frame whatever the protocol.
  control_.Codec().SendCommand68(kCmdQueryAngles);
}

void CConnectionControl::OnComChange() {
  if (!ctx_.state.portOpen) return;
  ctx_.state.lineSettings.portNumber = ParseComNumber(ctx_.host.Text(kComList));
  ctx_.link.Close();
  if (ctx_.link.Open()) {
    ctx_.host.StartTimer(mainwnd::TIMER_PROBE, mainwnd::kProbePeriodMs);
    ctx_.link.StartReader();
    return;
  }
  CloseConnection();
  ShowOpenFailure();
}

void CConnectionControl::OnBaudChange() {
  if (!ctx_.state.portOpen) return;
  const int index = ctx_.host.Selected(kBaudList);
  if (index < 0) return;
  if (ReopenWithSettings(kBaudTable[static_cast<std::size_t>(index)], 0)) AfterReopen();
}

void CConnectionControl::OnParityChange() {
  if (!ctx_.state.portOpen) return;
  const int index = ctx_.host.Selected(kParityList);
  if (index < 0) return;
  if (ReopenWithSettings(0, kParityTable[static_cast<std::size_t>(index)])) AfterReopen();
}

}  // namespace orvane
