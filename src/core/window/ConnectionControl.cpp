/*
 * Turns the main window's COM, baud and parity lists into line settings and drives the device
 * control to open, close or reopen the port. It then starts the matching probe. ShowOpened and
 * ShowClosed update the button caption and timers when the port's state changes.
 */
#include "core/window/ConnectionControl.h"

#include "core/serial/BaudRates.h"
#include "core/serial/PortList.h"
#include "core/window/MainWindowIds.h"

namespace orvane {

using namespace mainwnd;

namespace {

constexpr int kFallbackBaudRate = 9600;

// Looks a list selection up in a table. It gives the fallback for -1 (no selection) or any index
// past the table's end.
template <typename Table>
auto Entry(const Table& table, int index, typename Table::value_type fallback) {
  return index >= 0 && index < static_cast<int>(table.size())
             ? table[static_cast<std::size_t>(index)]
             : fallback;
}

}  // namespace

LineSettings CConnectionControl::LineSettingsFromLists() const {
  LineSettings line = ctx_.state.lineSettings;
  line.portNumber = ParseComNumber(ctx_.host.Text(kComList));
  // A list without a selection keeps the rate or parity in use (9600 and N at first).
  const int baudFallback = line.baudRate > 0 ? line.baudRate : kFallbackBaudRate;
  line.baudRate = Entry(kBaudTable, ctx_.host.Selected(kBaudList), baudFallback);
  line.parity = Entry(kParityTable, ctx_.host.Selected(kParityList), line.parity);
  return line;
}

void CConnectionControl::ShowOpenFailure(const std::string& reason) {
  std::string text = ctx_.strings.Load(IDS_PORT_OPEN_FAILED);
  if (!reason.empty()) text += "\n" + reason;
  ctx_.host.Prompt(text, kMessageCaption, PromptIcon::Warning);
}

void CConnectionControl::OnOpenClose() {
  const LineSettings line = LineSettingsFromLists();
  // When the port is open, the button closes it. The lists' settings are stored first, so the next
  // open starts from them.
  if (ctx_.state.portOpen) {
    ctx_.state.lineSettings = line;
    device_.ClosePort();
    return;
  }
  // On a failed open, the device control's reason is shown, and neither the address nor a probe is
  // touched.
  if (!device_.OpenPort(line)) {
    ShowOpenFailure(device_.LastOpenFailure());
    return;
  }
  // The Addr box is applied once the port is open, and a declination probe follows.
  settings_.ApplyAddress();
  device_.StartProbe(ProbeQuery::Declination);
}

void CConnectionControl::ShowOpened() {
  ctx_.host.SetText(kOpenClose, ctx_.strings.Load(IDS_CLOSE));
  ctx_.host.StartPacedTimer(TIMER_DIAL, kDialPeriodMs);
  ctx_.host.StartPacedTimer(TIMER_RATE, kRatePeriodMs);
  ctx_.host.StartPacedTimer(TIMER_LOG_FLUSH, kLogFlushPeriodMs);
  ctx_.view.StartPageTimersOnOpen();
}

void CConnectionControl::ShowClosed() {
  ctx_.host.SetText(kOpenClose, ctx_.strings.Load(IDS_OPEN));
  ctx_.host.StopTimer(TIMER_DIAL);
  ctx_.host.StopTimer(TIMER_LOG_FLUSH);
  ctx_.view.StopPageTimersOnClose();
}

void CConnectionControl::Reopen(const LineSettings& line, ProbeQuery query) {
  // A probe is started only when the reopen succeeds.
  if (device_.ReopenPort(line)) device_.StartProbe(query);
}

void CConnectionControl::OnComChange() {
  // While the port is closed, a list change does nothing here; LineSettingsFromLists reads the
  // lists at the next open.
  if (!ctx_.state.portOpen) return;
  LineSettings line = ctx_.state.lineSettings;
  line.portNumber = ParseComNumber(ctx_.host.Text(kComList));
  // A new COM number reopens without a probe, whereas baud and parity changes probe the angles.
  Reopen(line, ProbeQuery::None);
}

void CConnectionControl::OnBaudChange() {
  if (!ctx_.state.portOpen) return;
  const int index = ctx_.host.Selected(kBaudList);
  // A baud list with no selection leaves the open port as it is.
  if (index < 0) return;
  LineSettings line = ctx_.state.lineSettings;
  line.baudRate = kBaudTable[static_cast<std::size_t>(index)];
  Reopen(line, ProbeQuery::Angles);
}

void CConnectionControl::OnParityChange() {
  if (!ctx_.state.portOpen) return;
  const int index = ctx_.host.Selected(kParityList);
  if (index < 0) return;
  LineSettings line = ctx_.state.lineSettings;
  line.parity = kParityTable[static_cast<std::size_t>(index)];
  Reopen(line, ProbeQuery::Angles);
}

}  // namespace orvane
