/*
 * Rescales the main window's children in proportion to each change of the client size. Capture
 * records the starting client size and the lamp and dial rectangles; it must run before OnSize,
 * which does nothing while the recorded size is empty. OnSize scales every child from its current
 * place by the ratio of the new size to the last, then places the lamp and dial from their stored
 * rectangles and sets the pages, toolbar and 3D view to their placeholders' new geometry.
 */
#include "gui/app/MainLayout.h"

#include <algorithm>

#include "core/window/MainWindowIds.h"
#include "core/window/PortListControls.h"
#include "gui/base/QtControlHost.h"

namespace orvane {

using namespace mainwnd;

namespace {

// The buttons, drop-down lists and the path box of the upper band keep their height.
bool KeepsHeight(int id) {
  static constexpr int kIds[] = {kOpenClose, kComList,      kBaudList,      kParityList,
                                 kStartStop, kModelList,    kProtocolList,  kOutputModeList,
                                 kModuleBaudList, kFrequencyList, kNewAddressBox, kRecordStartStop,
                                 kRecordPathBox, kAddrBox,   kAddressSet,    kBaudSet,
                                 kFrequencySet, kDeclinationBox, kDeclinationSet, kBrowse};
  return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

int IdOf(const QWidget* w) {
  const QString name = w->objectName();
  // Object names of the form "ctl" plus a number give the control id; any other name gives -1,
  // which is not among the ids that keep their height.
  return name.startsWith(QStringLiteral("ctl")) ? name.mid(3).toInt() : -1;
}

}  // namespace

// Right and bottom are left plus width and top plus height, one past the last pixel, unlike
// QRect::right().
LayoutRect ToLayout(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

QRect ToQRect(const LayoutRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

void CMainLayout::Capture(const Embedded& embedded) {
  embedded_ = embedded;
  lastClient_ = window_->size();
  lampRect_ = ToLayout(host_.Control(kAlarmLamp)->geometry());
  dialRect_ = ToLayout(host_.Control(kDial)->geometry());
  linkArea_ = host_.Control(kLinkArea)->geometry();
}

void CMainLayout::OnSize(const std::function<void()>& refreshSelector) {
  const QSize client = window_->size();
  // An empty size would make a ratio zero or divide by zero; an empty last size means Capture has
  // not run.
  if (client.isEmpty() || lastClient_.isEmpty()) return;
  // Ratios are against the last laid-out size, so each resize scales from where the previous one
  // left things. Example: 800 to 1000 pixels wide gives sx 1.25.
  const float sx = static_cast<float>(client.width()) / static_cast<float>(lastClient_.width());
  const float sy = static_cast<float>(client.height()) / static_cast<float>(lastClient_.height());

  for (QObject* object : window_->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    // Top-level windows parented to the main window, such as message boxes, keep their own place.
    if (!child || child->isWindow()) continue;
    const LayoutRect r = ToLayout(child->geometry());
    child->setGeometry(ToQRect(KeepsHeight(IdOf(child)) ? ScaleKeepHeight(r, sx, sy)
                                                         : ScaleRect(r, sx, sy)));
  }
  lastClient_ = client;

  // The lamp is placed from its stored rectangle, overriding the loop's result for it; the dial is
  // likewise placed from dialRect_ below and kept square.
  lampRect_ = ScaleRect(lampRect_, sx, sy);
  host_.Control(kAlarmLamp)->setGeometry(ToQRect(lampRect_));
  linkArea_ = host_.Control(kLinkArea)->geometry();
  // The placeholders have already been scaled by the loop, so the embedded widgets are placed
  // after it.
  const QRect pageArea = host_.Control(kPageArea)->geometry();
  for (QWidget* page : embedded_.pages) page->setGeometry(pageArea);
  if (refreshSelector) refreshSelector();
  dialRect_ = ScaleSquare(dialRect_, sx, sy);
  host_.Control(kDial)->setGeometry(ToQRect(dialRect_));
  if (embedded_.toolbar) embedded_.toolbar->setGeometry(host_.Control(kToolbarArea)->geometry());
  if (embedded_.view3D) embedded_.view3D->setGeometry(host_.Control(kView3DArea)->geometry());
  window_->update();
}

}  // namespace orvane
