#pragma once
// The chart page: the newest 100 readings of roll, pitch and yaw as three curves with their
// newest values in the legend; the toolbar's commands hide and show the curves and axes and
// save a picture. Drawn from the chart history, which the receive paths fill.

#include <QSize>

#include <array>
#include <optional>
#include <vector>
#include <functional>
#include <string>

#include "core/settings/StringTable.h"
#include "core/view/ChartHistory.h"
#include "gui/base/PageWindow.h"
#include "gui/pages/ChartCommands.h"

namespace orvane {

class CChartControl;

enum class ChartSeries { Roll, Pitch, Yaw };

class CChartShow final : public CPageWindow {
  Q_OBJECT
 public:
  static constexpr QSize kPictureSize{800, 360};
  static constexpr int kLegendFromRight = 300;

  enum class SizeKind { Restored, Minimised, Maximised };

  /// Draws `history` with the curves and axes `visibility` shows (the toolbar's commands
  /// change it). `language` is the interface language chosen at start; `loop` runs the
  /// refresh timer (TIMER_REFRESH, started and stopped by the main window) and gives the
  /// time of day.
  CChartShow(const ChartHistory& history, ChartVisibility& visibility, Language language,
             CEventLoop& loop, QWidget* parent = nullptr);
  ~CChartShow() override;

  /// Rebuilds the shown curves and the legend from the history and redraws once.
  void RefreshSeries();
  /// The refresh timer's tick: RefreshSeries when a reading came since the last one.
  void RefreshIfChanged();
  /// A toolbar command (32777 … 32782); false for any other id.
  bool OnCommand(int id);

  /// Where pictures go; `create`: make the folder when it is missing. Until this is called,
  /// "../picture" relative to the working directory, which the program creates not.
  void SetPictureFolder(std::string folder, bool create);
  void SavePicture();
  void ToggleSeries(ChartSeries which);
  void ToggleOrdinateAxis();
  void ToggleAbscissaAxis();
  /// Pause holds the picture (a copy of the history as it was); Resume shows the history again.
  void TogglePause();
  bool IsPaused() const { return visibility_.paused; }
  /// The readings shown are not live: the legend's values are drawn faded.
  void SetLive(bool live);
  /// The read-out of the drawn sample nearest `abscissa`: "R:… P:… Y:…" and its age.
  QString ReadoutAt(double abscissa) const;

  /// Resizes are applied only once this answers true (the main window's initialisation is
  /// complete); until then, and while minimised, the chart keeps its size.
  void SetMainWindowInitialised(std::function<bool()> initialised);
  /// A size notification: lays the chart over the whole page and moves the legend.
  void OnSize(SizeKind kind);

  CChartControl* Chart() const { return chart_; }
  /// What the last successful save told the user (shown for a moment over the chart).
  QString LastSaveMessage() const { return lastSaveMessage_; }
  /// The chart control's id of a shown curve; 0 when the curve is not in the chart.
  int SeriesId(ChartSeries which) const { return ids_[static_cast<std::size_t>(which)]; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetUpChart();
  /// Where the legend starts in a chart `width` pixels wide: 300 pixels from the right, or
  /// further left when the widest row any reading gives needs more.
  QPointF LegendPos(int width) const;
  /// Measures the row the widest values would make; true when that needs more room than before.
  bool MeasureWidestLegend();
  std::size_t refreshedPushes_ = 0;  // the history's PushCount at the last refresh
  bool IsShown(ChartSeries which) const;
  void SetShown(ChartSeries which, bool shown);

  /// What the picture shows: the history, or the copy taken at Pause.
  const ChartHistory& Shown() const { return visibility_.paused ? frozen_ : history_; }
  void OnHover(double abscissa);

  const ChartHistory& history_;
  ChartHistory frozen_;
  std::optional<double> hovered_;  // the abscissa under the mouse
  std::vector<double> wrapX_, wrapY_;  // the yaw curve broken at its wraps
  ChartVisibility& visibility_;
  Language language_;
  CEventLoop& loop_;
  CChartControl* chart_ = nullptr;
  std::array<int, 3> ids_{};
  std::function<bool()> mainInitialised_;
  std::string pictureFolder_ = "../picture";
  bool createPictureFolder_ = false;
  qreal widestLegend_ = 0;
  QString lastSaveMessage_;
};

}  // namespace orvane
