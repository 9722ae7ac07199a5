#pragma once
// A small chart control over Qt Charts: two numeric axes (bottom, left) with an automatic
// range, a title, a legend placed at a pixel position, line series addressed by id, a
// redraw counter, and rendering into an off-screen image. The chart page only configures
// it and hands it arrays of points.

#include <QChartView>
#include <QImage>

#include <cstddef>
#include <map>
#include <string>

#include "core/view/AxisRange.h"

class QLineSeries;
class QValueAxis;

namespace orvane {

enum class ChartAxis { Bottom, Left };

/// `tenths` of a point at 96 dots per inch, on the installed face standing in for `family`.
QFont ChartFont(const std::string& family, int tenths, bool italic = false, bool bold = false,
                bool underline = false);

class CChartControl final : public QChartView {
  Q_OBJECT
 public:
  explicit CChartControl(QWidget* parent = nullptr);
  ~CChartControl() override;

  // Axes. Each position holds one numeric axis, created by CreateAxis.
  void CreateAxis(ChartAxis position);
  void SetAxisAutomatic(ChartAxis position, bool automatic);
  void SetAxisColours(ChartAxis position, const QColor& line, const QColor& labels,
                      const QColor& grid);
  void ShowAxis(ChartAxis position, bool visible);
  bool IsAxisShown(ChartAxis position) const;
  QValueAxis* Axis(ChartAxis position) const;

  // The control itself.
  void SetBackgroundColour(const QColor& colour);
  void SetPlotBorderColour(const QColor& colour);
  /// A thin raised bevel around the control.
  void SetRaisedEdge();

  // Title: lines of text, one colour and one font.
  void AddTitleLine(const QString& line);
  void SetTitleColour(const QColor& colour);
  void SetTitleFont(const QFont& font);

  // Legend: entries in one row, at a pixel position of the control.
  void ShowLegend(bool visible);
  void SetLegendHorizontal();
  void SetLegendTransparent(bool transparent);
  void SetLegendShadow(bool shadow);
  void SetLegendFont(const QFont& font);
  void PlaceLegend(const QPointF& topLeft);
  QPointF LegendPosition() const { return legendPos_; }
  /// How far the legend's row reaches now: from its left edge to the end of its last label
  /// (0 without entries).
  qreal LegendRowWidth() const;

  // Series, bound to the bottom and left axes. Ids are never reused; an unknown id is ignored.
  int CreateLineSeries();
  void RemoveSeries(int id);
  void RemoveAllSeries();
  /// Points in the order given (never sorted).
  void ReplacePoints(int id, const double* x, const double* y, std::size_t count);
  void SetSeriesColour(int id, const QColor& colour);
  void SetSeriesWidth(int id, int pixels);
  void SetSeriesName(int id, const QString& name);
  QLineSeries* Series(int id) const;

  // Redrawing. The counter starts at 1; below 1 redraw requests are only remembered, and the
  // resume that brings it back to 1 redraws once if one was requested meanwhile.
  void SuspendRedraw();
  void ResumeRedraw();
  void RequestRedraw();
  /// How often the control has really redrawn (automatic ranges applied, repaint queued).
  int RedrawCount() const { return redraws_; }

  /// The whole chart rendered into a 32-bit image of `size`: the background over all of it,
  /// the chart laid out afresh in the rectangle shrunk by 3 pixels, the legend at
  /// `legendTopLeft` of that rectangle. The on-screen chart is left as it was.
  QImage Render(const QSize& size, const QPointF& legendTopLeft);
  /// `image` encoded in the format named by `fileName`'s extension; empty when unknown.
  static QByteArray Encode(const QImage& image, const QString& fileName);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Redraw();
  void ApplyAutomaticRanges();
  void UpdateLegendGeometry();

  QValueAxis* bottom_ = nullptr;
  QValueAxis* left_ = nullptr;
  bool autoBottom_ = false, autoLeft_ = false;
  QStringList titleLines_;
  QPointF legendPos_{0, 0};
  std::map<int, QLineSeries*> series_;
  int nextId_ = 1;
  int refreshCounter_ = 1;
  bool redrawPending_ = false;
  int redraws_ = 0;
};

}  // namespace orvane
