#pragma once
// A drop-down list that can shorten its closed text: where a list must stay narrow and an
// entry may be longer than the box (a port's device name), the closed box shows the entry
// cut with "…" and the whole entry as its tooltip. Off by default: a plain list then.

#include <QComboBox>

namespace orvane {

class CElidingComboBox final : public QComboBox {
  Q_OBJECT
 public:
  explicit CElidingComboBox(QWidget* parent = nullptr);

  /// Turns the shortening on; the property "elidedText" tells the window's tests so.
  void SetEliding(bool on);
  /// The text the closed box shows now.
  QString ShownText() const;
  /// Opens the list as wide as its longest entry needs, whatever the closed box's width.
  void showPopup() override;

 signals:
  /// The list is about to open: its owner may rebuild the entries first.
  void PopupAboutToShow();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateToolTip();
  int FieldWidth() const;

  bool eliding_ = false;
};

}  // namespace orvane
