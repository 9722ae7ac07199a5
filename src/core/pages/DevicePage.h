#pragma once
// What the three device pages share: their context, the attitude row of the refresh, the box
// of a refused value, and the timer handler on the page's own host. UI thread only: the
// handlers check it in a debug build.

#include <initializer_list>
#include <span>
#include <string>

#include "core/device/PageOperations.h"
#include "core/pages/ChildLayout.h"
#include "core/protocol/ExchangeState.h"
#include "core/runtime/ControlHost.h"
#include "core/settings/Language.h"
#include "core/settings/StringTable.h"

namespace orvane {

struct PageContext {
  const ExchangeState& exchange;  // the model, the reading and its texts
  const LanguageState& language;
  CPageOperations& ops;           // what the buttons do
  CControlHost& host;             // this page's controls and timers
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
  /// Shows the box of a refused value.
  void ShowRefusal(const Outcome& outcome);
  /// Roll, pitch, yaw and declination of the display texts, each followed by "°".
  void RefreshAttitude();
  /// Fills list `id` with `texts` at positions 0, 1, … (the list's own order never applies).
  void FillList(int id, std::initializer_list<std::string> texts);
  /// A text of the string table; nullopt when it is missing (the shown text then stays).
  std::optional<std::string> Find(int stringId) const { return ctx_.strings.Find(stringId); }
  PageContext ctx_;
};

}  // namespace orvane
