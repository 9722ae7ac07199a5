#pragma once
// A child window of the page host: white, with its own control host and timers. Pages that
// are not built yet appear as an empty page of their template's size.

#include <QWidget>

#include "gui/app/QtControlHost.h"

namespace orvane {

class CPageWindow : public QWidget {
  Q_OBJECT
 public:
  /// The refresh timer every page window has (id 0).
  static constexpr int TIMER_REFRESH = 0;
  static constexpr int kRefreshPeriodMs = 250;

  CPageWindow(QWidget* parent, CEventLoop& loop);
  CQtControlHost& Host() { return host_; }

  void StartRefresh() { host_.StartPacedTimer(TIMER_REFRESH, kRefreshPeriodMs); }
  void StopRefresh() { host_.StopTimer(TIMER_REFRESH); }
  bool IsRefreshing() const { return host_.IsTimerRunning(TIMER_REFRESH); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CQtControlHost host_;
};

}  // namespace orvane
