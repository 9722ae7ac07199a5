#pragma once
// A child window of the page host: white, with its own control host and timers. Pages that
// are not built yet appear as an empty page of their template's size.

#include <QWidget>

#include "core/pages/PageIds.h"
#include "gui/base/QtControlHost.h"

namespace orvane {

class CPageWindow : public QWidget {
  Q_OBJECT
 public:
  CPageWindow(QWidget* parent, CEventLoop& loop);
  CQtControlHost& Host() { return host_; }

  /// The refresh timer every page window has, as the device pages' logic names it.
  void StartRefresh() { host_.StartPacedTimer(pageids::TIMER_REFRESH, pageids::kRefreshPeriodMs); }
  void StopRefresh() { host_.StopTimer(pageids::TIMER_REFRESH); }
  bool IsRefreshing() const { return host_.IsTimerRunning(pageids::TIMER_REFRESH); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CQtControlHost host_;
};

}  // namespace orvane
