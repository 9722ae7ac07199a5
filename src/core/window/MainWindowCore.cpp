#include "core/window/MainWindowCore.h"

#include "core/settings/IniFile.h"
#include "core/window/LoadSettings.h"
#include "core/window/MainWindowIds.h"
#include "core/protocol/ModelTable.h"
#include "core/window/PortListControls.h"
#include "core/serial/SerialLink.h"

namespace orvane {

using namespace mainwnd;

CMainWindowCore::CMainWindowCore(MainWindowContext ctx, CClock& clock)
    : ctx_(ctx),
      receive_(ctx_.state, ctx_.ui, *this),
      poller_(ctx_.state, ctx_.ui, clock),
      control_(ctx_, receive_, poller_),
      settings_(ctx_, control_),
      models_(ctx_, settings_),
      connection_(ctx_, control_),
      recorder_(ctx_.state, clock, ctx_.ui.Loop()),
      recordControls_(recorder_, ctx_.host, ctx_.state, ctx_.strings,
                      [this](const std::string& folder) {
                        if (ctx_.settings) ctx_.settings->WriteString(settings::kPath.name, folder);
                      }) {
  control_.SetReopenAtBaud(
      [this](int baudRate) { return connection_.ReopenWithSettings(baudRate, 0); });
  recorder_.SetPromptHandler([this](const std::string& text, const std::string& caption,
                                    PromptIcon icon) { ctx_.host.Prompt(text, caption, icon); });
  recorder_.SetStoppedHandler(
      [this] { ctx_.host.SetText(kRecordStartStop, ctx_.strings.Load(IDS_START)); });
  ctx_.ui.SetHandler([this](UiMessage msg, std::uintptr_t w, std::intptr_t l) {
    return HandleMessage(msg, w, l);
  });
  ctx_.host.SetTimerHandler([this](int id) { control_.OnTimer(id); });
}

CMainWindowCore::~CMainWindowCore() {
  Shutdown();
  ctx_.ui.SetHandler(nullptr);
  ctx_.host.SetTimerHandler(nullptr);
}

int CMainWindowCore::Initialise(const CPortList& ports, bool startPollingThread) {
  CControlHost& host = ctx_.host;
  for (int rate : kBaudTable) host.AddItem(kModuleBaudList, std::to_string(rate));
  host.Select(kModuleBaudList, 0);
  host.SetText(kNewAddressBox, "0");
  const int portCount = FillPortLists(host, ports);
  models_.FillLists();
  if (startPollingThread) poller_.Start();
  LoadSettings(ctx_, models_, control_, portCount);
  models_.BuildFrequencyList();
  recordControls_.ShowNewFileName();
  return portCount;
}

void CMainWindowCore::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  poller_.Stop();
  recordControls_.OnClose();
  if (ctx_.state.portOpen) connection_.CloseConnection();
  else ctx_.link.Close();
}

void CMainWindowCore::OnClick(int controlId) {
  switch (controlId) {
    case kOpenClose: connection_.OnOpenClose(); break;
    case kStartStop: settings_.OnStartStop(); break;
    case kAddressSet: settings_.OnAddressSet(); break;
    case kBaudSet: settings_.OnBaudSet(); break;
    case kFrequencySet: settings_.OnFrequencySet(); break;
    case kDeclinationSet: settings_.OnDeclinationSet(); break;
    case kBrowse: recordControls_.OnBrowse(); break;
    case kRecordStartStop: recordControls_.OnStartStop(); break;
    default: break;
  }
}

void CMainWindowCore::OnSelectionChange(int controlId) {
  switch (controlId) {
    case kComList: connection_.OnComChange(); break;
    case kBaudList: connection_.OnBaudChange(); break;
    case kParityList: connection_.OnParityChange(); break;
    case kModelList:
      models_.OnModelChange();
      recorder_.NamesChanged();
      break;
    case kProtocolList: models_.OnProtocolChange(); break;
    case kOutputModeList: settings_.OnOutputModeChange(); break;
    default: break;
  }
}

std::intptr_t CMainWindowCore::HandleMessage(UiMessage msg, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
  switch (msg) {
    case UiMessage::WM_TX_SEND:
      control_.TransmitTxBuffer(*reinterpret_cast<const TxBuffer*>(wParam), lParam);
      return 0;
    case UiMessage::WM_COMMAND_DONE:
      control_.OnCommandDone();
      return 0;
    case UiMessage::WM_MISCOUNT:
      control_.ShowMiscount();
      return 0;
    case UiMessage::WM_PENDING_COMMAND:
      control_.RecordPending(static_cast<CommandKind>(wParam));
      return 0;
    case UiMessage::WM_RX_68:
    case UiMessage::WM_RX_NMEA: {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(wParam);
      const auto* info = reinterpret_cast<const RxChunkInfo*>(lParam);
      if (msg == UiMessage::WM_RX_68) receive_.OnRx68(bytes, info->byteCount);
      else receive_.OnRxText(bytes, info->byteCount);
      return 1;
    }
  }
  return 0;
}

void CMainWindowCore::SetDeclinationLabel(const std::string& text) {
  ctx_.host.SetText(kDeclinationValue, text);
}

void CMainWindowCore::SetSampleText(const std::string& text) { ctx_.view.SetSampleText(text); }

void CMainWindowCore::SelectInstallReadback(int entry) { ctx_.view.SelectInstallReadback(entry); }

void CMainWindowCore::AppendRecordRow() { recorder_.AppendRecordRow(); }

void CMainWindowCore::ReadingAccepted() { ctx_.view.ReadingAccepted(); }

}  // namespace orvane
