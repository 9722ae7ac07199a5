#pragma once
// The chart page's toolbar: six flat image buttons (picture, abscissa axis, ordinate axis,
// roll, pitch, yaw). A click hands its command id to the main window; each tooltip is chosen
// when it is shown, from the chart's current visibility, so it offers the opposite action.

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/StringTable.h"
#include "core/view/ChartHistory.h"
#include "gui/base/PageWindow.h"
#include "gui/pages/ChartCommands.h"

class QToolBar;

namespace orvane {

/// The tooltip text for tool `id`, or false when the request is not handled (id 0). Ids of
/// the six commands read `visibility`; any other id keeps `shared`, the previous text.
bool ToolbarTooltip(int id, const ChartVisibility& visibility, const CStringTable& strings,
                    std::string& shared);

/// The six 18 × 17 button images cut from the toolbar bitmap, white made transparent; empty
/// when the bitmap is missing or too small.
std::vector<QImage> ToolbarButtonImages(const QImage& strip);

class CShowTool final : public CPageWindow {
  Q_OBJECT
 public:
  static constexpr int kToolbarId = 0xE800;
  /// Command ids left to right.
  static constexpr std::array<int, 7> kCommands = {
      ID_SAVE_PICTURE, ID_TOGGLE_ABSCISSA_AXIS, ID_TOGGLE_ORDINATE_AXIS, ID_TOGGLE_ROLL,
      ID_TOGGLE_PITCH, ID_TOGGLE_YAW,           ID_TOGGLE_PAUSE};

  /// `visibility` is read whenever a tooltip is about to be shown and after every click.
  CShowTool(const ChartVisibility& visibility, Language language, CEventLoop& loop,
            QWidget* parent = nullptr);

  /// Receives the command id of every button click.
  void SetCommandHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }
  /// The toolbar; null when it could not be made.
  QToolBar* Bar() const { return bar_; }
  /// Its buttons, left to right (none when it could not be made).
  std::vector<QWidget*> Buttons() const;
  /// Presses the switches of the items the chart shows.
  void Refresh() { ShowStates(); }
  /// The text the last tooltip request was given.
  QString LastTooltip() const { return QString::fromStdString(tooltip_); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool CreateToolbar();
  void PlaceBar();
  /// The switches pressed for the items the chart shows (also after a change made elsewhere).
  void ShowStates();
  bool IsItemShown(int id) const;

  const ChartVisibility& visibility_;
  CStringTable strings_;
  QToolBar* bar_ = nullptr;
  std::function<void(int)> handler_;
  std::string tooltip_;  // reused for every request
};

}  // namespace orvane
