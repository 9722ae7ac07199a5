#pragma once
// A small chart control drawn with QPainter: two numeric axes (bottom, left) with an
// automatic range, a title, a legend placed at a pixel position, line series addressed by
// id, a redraw counter, and rendering into an off-screen image. The chart page only
// configures it and hands it arrays of points. One paint routine serves the screen and the
// picture, so the two look alike.

#include <QFrame>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QStaticText>
#include <QStringList>

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "core/view/AxisRange.h"

namespace orvane {

enum class ChartAxis { Bottom, Left };

/// `tenths` of a point at 96 dots per inch, on the installed face standing in for `family`.
QFont ChartFont(const std::string& family, int tenths, bool italic = false, bool bold = false,
                bool underline = false);

/// One line series as the chart holds it.
struct ChartLine {
  QList<QPointF> points;  // in the order given
  QColor colour{Qt::black};
  int width = 1;  // pixels
  QString name;   // what the legend shows
};

class CChartControl final : public QFrame {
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
  /// Created and shown.
  bool IsAxisShown(ChartAxis position) const;
  /// The axis's range and tick spacing as last redrawn.
  AxisRange Range(ChartAxis position) const { return At(position).range; }

  // The control itself.
  void SetBackgroundColour(const QColor& colour);
  void SetPlotBorderColour(const QColor& colour);
  /// A thin raised bevel around the control.
  void SetRaisedEdge();

  // Title: lines of text, one colour and one font.
  void AddTitleLine(const QString& line);
  void SetTitleColour(const QColor& colour);
  void SetTitleFont(const QFont& font);
  QString Title() const { return titleLines_.join(QLatin1Char('\n')); }

  // Legend: entries in one row, at a pixel position of the control.
  void ShowLegend(bool visible);
  void SetLegendTransparent(bool transparent);
  void SetLegendShadow(bool shadow);
  void SetLegendFont(const QFont& font);
  void PlaceLegend(const QPointF& topLeft);
  QPointF LegendPosition() const { return legendPos_; }
  /// Legend entries drawn faded: the values are not live.
  void SetLegendDimmed(bool dimmed);
  bool IsLegendDimmed() const { return legendDimmed_; }
  /// The names the legend shows, in its order (that of the series' creation).
  QStringList LegendLabels() const;
  /// How far a legend row of `labels` reaches: from its left edge to the end of its last
  /// label (0 without labels).
  qreal LegendRowWidth(const QStringList& labels) const;
  qreal LegendRowWidth() const { return LegendRowWidth(LegendLabels()); }

  // Series, bound to the bottom and left axes. Ids are never reused; an unknown id is ignored.
  int CreateLineSeries();
  void RemoveSeries(int id);
  void RemoveAllSeries();
  /// Points in the order given (never sorted).
  void ReplacePoints(int id, const double* x, const double* y, std::size_t count);
  void SetSeriesColour(int id, const QColor& colour);
  void SetSeriesWidth(int id, int pixels);
  void SetSeriesName(int id, const QString& name);
  /// The series of `id`; null when there is none.
  const ChartLine* Line(int id) const;
  std::size_t LineCount() const { return lines_.size(); }

  // Redrawing. The counter starts at 1; below 1 redraw requests are only remembered, and the
  // resume that brings it back to 1 redraws once if one was requested meanwhile.
  void SuspendRedraw();
  void ResumeRedraw();
  void RequestRedraw();
  /// How often the control has really redrawn (automatic ranges applied, repaint queued).
  int RedrawCount() const { return redraws_; }

  // Read-out: while the mouse is over the plot the control tells where (Hovered, in the
  // bottom axis's units) and shows the text it is given, with a guide at its abscissa.
  /// The bottom axis's value under `point` of the control; nullopt outside the plot.
  std::optional<double> AbscissaAt(QPointF point) const;
  void SetReadout(const QString& text, double abscissa);
  void ClearReadout();
  QString ReadoutText() const { return readout_; }

 signals:
  void Hovered(double abscissa);
  void HoverLeft();

 public:

  /// The whole chart rendered into a 32-bit image of `size`: the background over all of it,
  /// the chart drawn in the rectangle shrunk by 3 pixels, the legend at `legendTopLeft` of
  /// that rectangle. The on-screen chart is left as it was.
  QImage Render(const QSize& size, const QPointF& legendTopLeft) const;
  /// `image` encoded in the format named by `fileName`'s extension; empty when unknown.
  static QByteArray Encode(const QImage& image, const QString& fileName);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Axis {
    bool created = false, automatic = false, visible = true;
    QColor line{Qt::black}, labels{Qt::black}, grid{Qt::lightGray};
    AxisRange range{0, 1, 0.2};
  };
  Axis& At(ChartAxis position) { return axes_[static_cast<std::size_t>(position)]; }
  const Axis& At(ChartAxis position) const { return axes_[static_cast<std::size_t>(position)]; }
  /// Texts of one font laid out once: tick labels repeat from paint to paint.
  class TextCache {
   public:
    explicit TextCache(QFont font) : font_(std::move(font)) {}
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    /// `text` laid out in the font; the reference holds until the next call.
    const QStaticText& Get(const QString& text);
   private:
    QFont font_;
    QHash<QString, QStaticText> texts_;
  };
  ChartLine* MutableLine(int id);
  void Redraw();
  void ApplyAutomaticRanges();
  /// The chart within `area` of `painter`, the legend's top left at `legendTopLeft` of it.
  void Paint(QPainter& painter, const QRectF& area, const QPointF& legendTopLeft) const;
  void PaintLegend(QPainter& painter, const QPointF& topLeft) const;
  void PaintReadout(QPainter& painter, const QRectF& plot) const;

  std::array<Axis, 2> axes_{};
  QColor background_{Qt::white};
  QColor plotBorder_{Qt::black};
  QStringList titleLines_;
  QColor titleColour_{Qt::black};
  mutable TextCache titleTexts_{QFont()};
  mutable TextCache labelTexts_;
  bool legendShown_ = true, legendTransparent_ = false, legendShadow_ = false;
  mutable TextCache legendTexts_{QFont()};
  QPointF legendPos_{0, 0};
  bool legendDimmed_ = false;
  mutable QRectF plot_;  // where the plot was last painted on screen
  QString readout_;
  double readoutAt_ = 0;
  std::map<int, ChartLine> lines_;  // ids grow, so this is the order of creation
  int nextId_ = 1;
  int refreshCounter_ = 1;
  bool redrawPending_ = false;
  int redraws_ = 0;
};

}  // namespace orvane
