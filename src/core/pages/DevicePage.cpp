/*
 * Base of the device pages. The constructor routes the host's timer callbacks to the virtual
 * OnTimer and the destructor removes that route. The helpers write control texts through
 * SetTextIfChanged and turn an Outcome into the language's refusal box.
 */
#include "core/pages/DevicePage.h"

#include "core/device/RefusalMessage.h"
#include "core/pages/PageIds.h"
#include "core/pages/SetTextIfChanged.h"
#include "core/runtime/UiThreadCheck.h"

namespace orvane {

using namespace pageids;

namespace {
constexpr std::string_view kDegree = "°";
}

CDevicePage::CDevicePage(PageContext ctx) : ctx_(ctx) {
  // The lambda captures this, so the destructor must clear it; otherwise a later timer would call
  // into a destroyed page.
  ctx_.host.SetTimerHandler([this](int timerId) { OnTimer(timerId); });
}

CDevicePage::~CDevicePage() { ctx_.host.SetTimerHandler(nullptr); }

void CDevicePage::RegisterLayout(CChildLayout& layout) const {
  // Items are added in table order; any beyond CChildLayout's limit are ignored by AddItem.
  for (const LayoutRegistration& item : LayoutItems()) layout.AddItem(item.id, item.flags);
}

void CDevicePage::StartRefresh() {
  ExpectUiThread(ctx_.host);
  ctx_.host.StartPacedTimer(TIMER_REFRESH, kRefreshPeriodMs);
}

void CDevicePage::StopRefresh() {
  ExpectUiThread(ctx_.host);
  ctx_.host.StopTimer(TIMER_REFRESH);
}

void CDevicePage::ShowRefusal(const Outcome& outcome) {
  orvane::ShowRefusal(outcome, ctx_.language.languageIndex, ctx_.host);
}

void CDevicePage::RefreshAttitude() {
  const DisplayTexts& t = ctx_.exchange.displayTexts;
  CControlHost& host = ctx_.host;
  // The degree sign follows each text, so "12.5" shows as "12.5°".
  SetTextIfChanged(host, kRollValue, t.roll + std::string(kDegree));
  SetTextIfChanged(host, kPitchValue, t.pitch + std::string(kDegree));
  SetTextIfChanged(host, kYawValue, t.yaw + std::string(kDegree));
  SetTextIfChanged(host, kDeclinationValue, t.declination + std::string(kDegree));
}

void CDevicePage::FillList(int id, std::initializer_list<std::string> texts) {
  ctx_.host.Clear(id);
  for (const std::string& text : texts) ctx_.host.AddItem(id, text);
}

}  // namespace orvane
