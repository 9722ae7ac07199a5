#pragma once
// The main window from the keyboard. Tab runs through each panel in reading order — the
// upper band left to right, the language pair, then the page selector, the page shown, the
// chart toolbar and the traffic box; Ctrl+O, Ctrl+R and Ctrl+P do what their buttons do, and
// F1 shows the help of the panel that has the focus.

#include <QObject>

#include <functional>
#include <vector>

class QKeySequence;
class QWidget;

namespace orvane {

class CQtControlHost;

/// A panel of the upper band: its help mark (0: none) and its controls in reading order.
struct BandPanel {
  int helpMark;
  std::vector<int> controls;
};
/// The upper band's panels left to right, the language pair last.
const std::vector<BandPanel>& BandPanels();

class CWindowKeys final : public QObject {
  Q_OBJECT
 public:
  /// The window's pieces below the band; the band's controls are read from `host`.
  struct Pieces {
    QWidget* window;
    CQtControlHost& host;
    QWidget* selector;
    std::vector<QWidget*> pages;           // the windows of the page area
    QWidget* toolbar;                      // the chart toolbar
    std::vector<QWidget*> toolbarButtons;  // its buttons, left to right
    QWidget* dial;
    QWidget* view3D;
    std::function<void()> savePicture;  // the toolbar's picture button
  };

  explicit CWindowKeys(Pieces pieces);

 private:
  /// The help mark of the panel that holds `widget`; 0 when it is in none.
  int HelpMarkOf(const QWidget* widget) const;
  /// Shows, beside its mark, the help of the panel that has the focus.
  void ShowFocusedHelp();
  void ChainTabStops();
  void AddShortcut(const QKeySequence& keys, std::function<void()> action);
  void ClickButton(int id);

  Pieces p_;
};

}  // namespace orvane
