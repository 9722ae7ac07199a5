#pragma once
// The main window: template 100 built into widgets, the page host with its pages, toolbar
// and 3D view, background, link, skins and tooltips — and the window's logic
// (CMainWindowCore) wired to its controls.

#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <memory>

#include "core/serial/SerialPort.h"
#include "core/serial/SerialPortLink.h"
#include "core/settings/AppPaths.h"
#include "core/settings/IniFile.h"
#include "core/window/AppState.h"
#include "core/window/MainWindowCore.h"
#include "gui/app/MainLayout.h"
#include "gui/base/PageWindow.h"
#include "gui/base/QtControlHost.h"
#include "gui/base/QtEventLoop.h"
#include "gui/pages/CalDlgView.h"
#include "gui/pages/HeadingCheckDlg.h"
#include "gui/pages/ShowDataView.h"
#include "gui/pages/Vnx660View.h"

namespace orvane {

class CBmpButton;
class CCompassDial;
class CAlarmLamp;
class CChartShow;
class CShowTool;

/// The client size the window opens at and cannot go below: its template's size, capped to
/// the `room` the screen has for a client area.
QSize OpeningSize(QSize templateSize, QSize room);

/// A help mark and what it says: a string of the table, or (id 0) our own text; then the
/// keys of its panel.
struct HelpMark {
  int id;
  int stringId;
  const char* english;
  const char* chinese;
  const char* keysEnglish;
  const char* keysChinese;
};
extern const HelpMark kHelpMarkTexts[8];

class COrvaneDlg final : public QDialog, private CMainWindowView {
  Q_OBJECT
 public:
  /// Everything the window works on; the program (or a test) owns them.
  struct Services {
    AppState& state;
    CQtEventLoop& loop;
    CClock& clock;
    CIniFile& settings;
    const CStringTable& strings;
    const AppPaths& paths;  // where the port links, the 3D model and pictures are
  };

  explicit COrvaneDlg(Services services, QWidget* parent = nullptr);
  ~COrvaneDlg() override;

  CMainWindowCore& Core() { return *core_; }
  /// The window's serial engine (its device stack's).
  CSerialPort& SerialPort() { return *core_->Stack().Port(); }
  CQtControlHost& Host() { return host_; }
  bool IsInitialised() const { return initialised_; }
  QSize InitialSize() const { return initialSize_; }

  // The pieces, for the window's own tests.
  CBmpButton* Selector() const { return selector_; }
  CCompassDial* Dial() const { return dial_; }
  CAlarmLamp* Lamp() const { return lamp_; }
  CChartShow* ChartPage() const { return chartPage_; }
  CShowData* StandardPage() const { return standardPage_; }
  CCalDlg* SamplingPage() const { return samplingPage_; }
  CVNX660* Vnx660Page() const { return vnx660Page_; }
  CShowTool* Toolbar() const { return toolbar_; }
  CPageWindow* View3D() const { return view3D_; }
  /// The heading check while it is open; null otherwise.
  CHeadingCheckDlg* HeadingCheck() const { return headingCheck_; }
  /// Opens the heading check over the window (or raises the open one).
  void OpenHeadingCheck();
  QRect LinkArea() const { return layout_.LinkArea(); }
  /// The background as last drawn, and how many times it was drawn.
  const QPixmap& BackgroundPixmap() const { return background_; }
  int BackgroundPictureCount() const { return backgroundPictures_; }

  /// Shows the chart page (PageMode 0) or the selected model's page (1).
  void ShowPages() override;
  /// A click on the page selector: the half the mouse was last over becomes the page.
  void OnPageSelector();

  /// Closes the window as its close button does, from anywhere (a signal): message boxes
  /// and the folder dialog open over it are closed first, and the window closes once their
  /// loops have returned, so no handler is cut off half way.
  void RequestClose();
  /// The display is gone and the program is ending (Qt exits at once): the shutdown runs
  /// here, messages go to standard error. GUI thread only.
  void EndWithoutDisplay();
  /// Runs the window modally; the loop level it runs at is where closing may happen.
  int exec() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Build();
  void CreatePages();
  void ConnectControls();
  void ApplySkins();
  void SetupTooltips();
  void Initialise();
  void Shutdown();
  void CloseWhenUnwound();
  void ShowOnly(CPageWindow* page);

  // What the window's logic asks of the window.
  void SetDialHeading(double yaw) override;
  void SetAlarmLamp(bool on) override;
  void StartPageTimersOnOpen() override;
  void StopPageTimersOnClose() override;
  void StartCalCountdown(bool vnx660) override;
  void SetCalibrationResults(int x, int y, int z) override;
  void SelectInstallReadback(int entry) override;
  void SetSampleText(const std::string& text) override;
  void SetLive(bool live) override;
  void CloseNotice(const std::string& text) override;
  void ShowLastReading() override;
  void ReadingAccepted() override;
  void CalibrationSaved() override;
  /// The texts' font rule the window's own controls get under the application's skin.
  QString FontRule() const;

  Services s_;
  CQtControlHost host_;
  std::unique_ptr<CMainWindowCore> core_;
  CMainLayout layout_;

  CBmpButton* selector_ = nullptr;
  CCompassDial* dial_ = nullptr;
  CAlarmLamp* lamp_ = nullptr;
  CChartShow* chartPage_ = nullptr;
  CShowData* standardPage_ = nullptr;
  CCalDlg* samplingPage_ = nullptr;
  CVNX660* vnx660Page_ = nullptr;
  CShowTool* toolbar_ = nullptr;
  CPageWindow* view3D_ = nullptr;
  QPointer<CHeadingCheckDlg> headingCheck_;

  QPixmap background_;
  int backgroundPictures_ = 0;
  QSize initialSize_;
  bool initialised_ = false;
  bool shutDown_ = false;
  int baseLoopLevel_ = 0;  // the event loop level of the window's own loop
};

}  // namespace orvane
