#pragma once
// The compass dial of the main window: a white rose on a grey scale with white tick labels,
// the eight direction captions and the heading read out with two decimals.

#include <QPixmap>
#include <QWidget>

namespace orvane {

class CCompassDial final : public QWidget {
  Q_OBJECT
 public:
  explicit CCompassDial(QWidget* parent = nullptr);
  /// The heading in degrees, passed through as given (values outside 0…360 included).
  void SetHeading(double degrees);
  double Heading() const { return heading_; }
  /// The read-out text, "%.2f" of the heading.
  QString HeadingText() const;
  /// A heading that is not live (nothing has come for a while, or the port is closed) is
  /// drawn faded: needle and read-out.
  void SetLive(bool live);
  bool IsLive() const { return live_; }
  /// The needle's head colour, live and faded.
  static constexpr QRgb kNeedleLive = 0xffd01f1f;
  static constexpr QRgb kNeedleFaded = 0xffeab9b9;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr double kSmallestSide = 8;  // below this only white is drawn
  struct Geometry {
    double side = 0;
    QPointF centre;
    double outer = 0, inner = 0, scale = 0;
  };
  Geometry Measure() const;
  QPixmap DrawFace(qreal ratio) const;

  double heading_ = 0;
  bool live_ = true;  // until the window says otherwise
  QPixmap face_;  // the scale and the rose at the current size
};

}  // namespace orvane
