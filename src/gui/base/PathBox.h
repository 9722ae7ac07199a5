#pragma once
// The recording path box: read-only, it shows the end of the path — the file name — and cuts
// the path on the left with "…" when it is longer than the box; the whole path is its
// tooltip and what Text() gives back.

#include <QLineEdit>

namespace orvane {

class CPathBox final : public QLineEdit {
  Q_OBJECT
 public:
  explicit CPathBox(QWidget* parent = nullptr);

  void SetWholeText(const QString& path);
  const QString& WholeText() const { return whole_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Show();

  QString whole_;
};

}  // namespace orvane
