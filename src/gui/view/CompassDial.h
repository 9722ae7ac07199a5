#pragma once
// The compass dial of the main window: a white rose on a grey scale with white tick labels,
// the eight direction captions and the heading read out with two decimals.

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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double heading_ = 0;
};

}  // namespace orvane
