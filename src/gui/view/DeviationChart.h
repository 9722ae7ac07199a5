#pragma once
// The heading check's chart: deviation against heading over a whole turn, 0–360°, with the
// deviation measured at each heading as a point and the fitted curve as a line. The
// vertical range grows to hold both, symmetric about 0 and never under ±1°.

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

namespace orvane {

class CDeviationChart final : public QWidget {
  Q_OBJECT
 public:
  struct Point {
    double heading = 0, deviation = 0;
  };
  /// A … E of deviation(φ) = A + B·sin φ + C·cos φ + D·sin 2φ + E·cos 2φ.
  using Coefficients = std::array<double, 5>;

  explicit CDeviationChart(QWidget* parent = nullptr);
  /// The points and the curve; no curve while the headings do not determine all five.
  void SetData(std::vector<Point> points, std::optional<Coefficients> curve);
  /// The caption drawn above the plot.
  void SetTitle(const QString& title);
  const std::vector<Point>& Points() const { return points_; }
  bool HasCurve() const { return curve_.has_value(); }
  /// The half height of the vertical range, in degrees.
  double Range() const;

  QSize sizeHint() const override { return {400, 280}; }
  QSize minimumSizeHint() const override { return {380, 260}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static double CurveAt(const Coefficients& k, double heading);

  std::vector<Point> points_;
  std::optional<Coefficients> curve_;
  QString title_;
};

}  // namespace orvane
