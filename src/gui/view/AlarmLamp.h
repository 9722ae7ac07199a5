#pragma once
// The alarm lamp of the main window: a diamond, red while active, lime while not.

#include <QWidget>

namespace orvane {

class CAlarmLamp final : public QWidget {
  Q_OBJECT
 public:
  explicit CAlarmLamp(QWidget* parent = nullptr);
  void SetActive(bool active);
  bool IsActive() const { return active_; }
  QColor CurrentColour() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool active_ = false;
};

}  // namespace orvane
