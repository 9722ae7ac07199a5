#pragma once
// What the three device pages share: their context, their own codec, the report of a
// command that waits for an acknowledgement, the attitude row of the refresh, and the
// timer handler on the page's own host.

#include <initializer_list>
#include <span>
#include <string>

#include "core/window/AppState.h"
#include "core/runtime/ControlHost.h"
#include "core/settings/StringTable.h"
#include "core/runtime/UiThread.h"
#include "core/pages/ChildLayout.h"
#include "core/protocol/Nmea0183.h"

namespace orvane {

struct PageContext {
  AppState& state;
  CUiThread& ui;             // the main window's message seam: builders and WM_PENDING_COMMAND
  CControlHost& host;        // this page's controls and timers
  const CStringTable& strings;
};

class CDevicePage {
 public:
  /// Installs the page's timer handler on its host; the destructor removes it.
  explicit CDevicePage(PageContext ctx);
  virtual ~CDevicePage();
  CDevicePage(const CDevicePage&) = delete;
  CDevicePage& operator=(const CDevicePage&) = delete;

  /// Fills the lists and sets the controls' first state (the dialog's initialisation).
  virtual void Initialise() = 0;
  /// A click on one of the page's buttons or radios.
  virtual void OnClick(int controlId) = 0;
  /// A tick of one of the page's timers.
  virtual void OnTimer(int timerId) = 0;
  /// The controls that follow the page's size, with their flags, in registration order.
  virtual std::span<const LayoutRegistration> LayoutItems() const = 0;

  /// Registers LayoutItems(); the view then attaches the layout and applies it.
  void RegisterLayout(CChildLayout& layout) const;
  /// TIMER_REFRESH at 250 ms (the main window, when it shows the page) and its stop.
  void StartRefresh();
  void StopRefresh();

  CControlHost& Host() { return ctx_.host; }

 protected:
  bool Is68() const { return ctx_.state.protocolKind.load() == ProtocolKind::Frame68; }
  DeviceModel Model() const { return ctx_.state.deviceModel.load(); }
  /// WM_PENDING_COMMAND: the main window records `kind` with the staged pending value.
  void ReportPending(CommandKind kind);
  /// Roll, pitch, yaw and declination of the display texts, each followed by "°".
  void RefreshAttitude();
  /// Fills list `id` with `texts` at positions 0, 1, … (the list's own order never applies).
  void FillList(int id, std::initializer_list<std::string> texts);
  /// A text of the string table; nullopt when it is missing (the shown text then stays).
  std::optional<std::string> Find(int stringId) const { return ctx_.strings.Find(stringId); }
  /// Picks the text of the interface language for a message built into the code.
  const char* Choose(const char* chinese, const char* english) const {
    return ctx_.state.languageIndex == 0 ? chinese : english;
  }

  PageContext ctx_;
  CNMEA0183 codec_;
};

}  // namespace orvane
