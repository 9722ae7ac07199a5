#include "gui/app/OrvaneDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include "core/protocol/ModelTable.h"
#include "core/runtime/UiThreadCheck.h"
#include "core/window/LanguageRadio.h"
#include "core/window/MainWindowIds.h"
#include "core/window/PortListControls.h"
#include "gui/app/BmpButton.h"
#include "gui/app/Skin.h"
#include "gui/app/WindowKeys.h"
#include "gui/base/ElidingComboBox.h"
#include "gui/base/PathBox.h"
#include "gui/pages/ChartShow.h"
#include "gui/pages/ShowTool.h"
#include "gui/res/Art.h"
#include "gui/res/DialogBuilder.h"
#include "gui/res/DialogTemplates.h"
#include "gui/view/AlarmLamp.h"
#include "gui/view/CompassDial.h"
#include "gui/view/Model3DView.h"

namespace orvane {

using namespace mainwnd;

namespace {

constexpr int kTooltipWidthPx = 159;

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string WithReconnectAdvice(std::string text, const CStringTable& strings) {
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text + '\n' + strings.Load(IDS_LINK_LOST_ADVICE);
}

// The window's frame and title bar, which the screen's room must hold besides the client area.
constexpr QSize kFrameAllowance(8, 32);

}  // namespace

QSize OpeningSize(QSize templateSize, QSize room) {
  return templateSize.boundedTo(room).expandedTo(QSize(1, 1));
}

// Each help mark describes the panel it sits on: the string table's text where it has one
// for that panel, our own where it has none (the attitude panel, the 3D view). Below it, the
// keys that panel answers to (CWindowKeys).
const HelpMark kHelpMarkTexts[8] = {
    {kPortHelp, IDS_TIP_PORT, nullptr, nullptr, "Ctrl+O: open or close the port. F1: this help.",
     "Ctrl+O：打开或关闭串口。F1：本帮助。"},
    {kModelHelp, IDS_TIP_MODEL, nullptr, nullptr, "F1: this help.", "F1：本帮助。"},
    {kDeviceSettingsHelp, IDS_TIP_DEVICE_SETTINGS, nullptr, nullptr,
     "Enter in a box presses its Set button. F1: this help.", "在输入框中按回车即点击其Set按钮。F1：本帮助。"},
    {kRecordingHelp, IDS_TIP_RECORDING, nullptr, nullptr,
     "Ctrl+R: start or stop recording. F1: this help.", "Ctrl+R：开始或停止记录。F1：本帮助。"},
    {kPagesHelp, IDS_TIP_PAGES, nullptr, nullptr,
     "Left and right arrow on the tabs: switch pages. F1: this help.",
     "在标签上按左右方向键：切换页面。F1：本帮助。"},
    {kAttitudeHelp, 0,
     "Attitude: the compass dial shows the heading; the toolbar above it saves a picture of the "
     "chart and shows or hides its curves and axes.",
     "姿态显示：罗盘显示方位角；上方的工具栏可截取曲线图，并显示或隐藏曲线和坐标轴。",
     "Ctrl+P: save a picture of the chart. F1: this help.", "Ctrl+P：保存曲线图截图。F1：本帮助。"},
    {kView3DHelp, 0, "3D view: the module's model, turned by the latest roll, pitch and yaw.",
     "3D显示：模块的模型随最新的横滚、俯仰和方位角转动。", "F1: this help.", "F1：本帮助。"},
    {kTrafficHelp, IDS_TIP_TRAFFIC, nullptr, nullptr, "F1: this help.", "F1：本帮助。"},
};

COrvaneDlg::COrvaneDlg(Services services, QWidget* parent)
    : QDialog(parent),
      s_(services),
      host_(this, s_.loop),
      layout_(this, host_),
      baseLoopLevel_(QThread::currentThread()->loopLevel()) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  core_ = std::make_unique<CMainWindowCore>(
      MainWindowContext{s_.state, s_.loop, host_, s_.strings, nullptr, &s_.settings, *this}, s_.clock);
  SerialPort().SetPromptHandler([this](const std::string& text, const std::string& caption, PromptIcon icon) {
    // The engine tells of a dropped port after the window has closed it: such a box also
    // says, in the window's language, what brings the module back.
    host_.Prompt(s_.state.portOpen ? text : WithReconnectAdvice(text, s_.strings), caption, icon);
  });
  Build();
  Initialise();
}

COrvaneDlg::~COrvaneDlg() { Shutdown(); }

void COrvaneDlg::Build() {
  const Language language = s_.state.languageIndex;
  const DialogTemplate& t = MainWindowTemplate(language);
  setWindowTitle(Q(t.caption));
  const QSize size = CDialogBuilder::Build(this, t, host_, [this](const ControlTemplate& c, QWidget* parent) -> QWidget* {
    switch (c.id) {
      case kPageSelector: return selector_ = new CBmpButton(s_.state, s_.state, parent);
      case kDial: return dial_ = new CCompassDial(parent);
      case kAlarmLamp: return lamp_ = new CAlarmLamp(parent);
      case kRecordPathBox: return new CPathBox(parent);
      default: return nullptr;
    }
  });
  resize(size);
  // A port's device name can be long: the closed list shortens it, the tooltip has it all.
  auto* comList = qobject_cast<CElidingComboBox*>(host_.Control(kComList));
  comList->SetEliding(true);
  connect(comList, &CElidingComboBox::PopupAboutToShow, this, [this] { core_->OnDropDown(kComList); });
  // The link area lets the window see the mouse over the web address.
  host_.Control(kLinkArea)->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Typed text is taken only by the Set buttons; Enter and Escape do nothing by themselves.
  for (auto* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  if (auto* traffic = qobject_cast<QPlainTextEdit*>(host_.Control(kTrafficBox)))
    traffic->setMaximumBlockCount(0);
  // The hint stands out from the status line: it is why nothing comes.
  host_.Control(kModelHintLabel)->setStyleSheet(QStringLiteral("color: rgb(176, 16, 16);"));
}

void COrvaneDlg::CreatePages() {
  const CDialogUnits units(font());
  const Language language = s_.state.languageIndex;
  chartPage_ =
      new CChartShow(s_.state.chartHistory, s_.state.chartVisibility, language, s_.loop, this);
  chartPage_->SetPictureFolder(s_.paths.pictureFolder.string(), s_.paths.CreatesFolders());
  // Pages take their templates' sizes in the main window's units; the first layout places them.
  chartPage_->resize(units.X(ChartPageTemplate().width), units.Y(ChartPageTemplate().height));
  chartPage_->SetMainWindowInitialised([this] { return initialised_; });
  // The device pages take their size from their templates.
  const PageServices pages{s_.state, s_.state, core_->PageOps(), s_.strings, s_.loop};
  standardPage_ = new CShowData(pages, this);
  standardPage_->hide();
  vnx660Page_ = new CVNX660(pages, this);
  vnx660Page_->hide();
  samplingPage_ = new CCalDlg(pages, this);
  samplingPage_->hide();
  for (CDevicePageView* page : std::initializer_list<CDevicePageView*>{standardPage_, vnx660Page_, samplingPage_})
    connect(page, &CDevicePageView::HeadingCheckRequested, this, &COrvaneDlg::OpenHeadingCheck);
  toolbar_ = new CShowTool(s_.state.chartVisibility, language, s_.loop, this);
  toolbar_->resize(units.X(PageToolbarTemplate().width), units.Y(PageToolbarTemplate().height));
  // The toolbar's commands reach the chart page through the main window.
  toolbar_->SetCommandHandler([this](int id) { chartPage_->OnCommand(id); });
  view3D_ = new C3DModel(s_.state, s_.state.model3D, s_.loop, this, s_.paths.ModelFile().string());
  view3D_->resize(units.X(127), units.Y(65));
  for (QWidget* page : std::initializer_list<QWidget*>{chartPage_, standardPage_, vnx660Page_,
                                                        samplingPage_, toolbar_, view3D_})
    page->lower();
  static_cast<C3DModel*>(view3D_)->StartTicking();
}

void COrvaneDlg::ConnectControls() {
  for (int id : {kOpenClose, kStartStop, kAddressSet, kBaudSet, kFrequencySet, kDeclinationSet,
                 kBrowse, kRecordStartStop}) {
    auto* button = qobject_cast<QAbstractButton*>(host_.Control(id));
    connect(button, &QAbstractButton::clicked, this, [this, id] { core_->OnClick(id); });
  }
  for (int id : {kComList, kBaudList, kParityList, kModelList, kProtocolList, kOutputModeList}) {
    auto* combo = qobject_cast<QComboBox*>(host_.Control(id));
    connect(combo, &QComboBox::activated, this, [this, id] { core_->OnSelectionChange(id); });
  }
  connect(selector_, &QAbstractButton::clicked, this, &COrvaneDlg::OnPageSelector);
  // Enter in a typed box sends what was typed, as its Set button does.
  for (auto [box, set] : {std::pair{kNewAddressBox, kAddressSet}, std::pair{kFrequencyList, kFrequencySet},
                          std::pair{kDeclinationBox, kDeclinationSet}})
    ClickOnEnter(host_.Control(box), host_.Control(set));
  for (int id : {kLanguageChinese, kLanguageEnglish}) {
    auto* radio = qobject_cast<QAbstractButton*>(host_.Control(id));
    connect(radio, &QAbstractButton::clicked, this, [this, id] {
      OnLanguageRadio(id == kLanguageChinese ? Language::Chinese : Language::English, s_.state,
                      s_.settings, host_);
    });
  }
}

QString COrvaneDlg::FontRule() const {
  const QFont f = font();
  return QStringLiteral("QLabel, QPushButton, QComboBox, QLineEdit, QRadioButton, "
                        "QAbstractItemView, QHeaderView { font-family: \"%1\"; font-size: %2px; }")
      .arg(f.family())
      .arg(f.pixelSize());
}

void COrvaneDlg::ApplySkins() {
  // Under an application style sheet the controls no longer inherit the window's font: the
  // template font is given to them here, nearer than the skin (the traffic box keeps the
  // skin's own face).
  setStyleSheet(FontRule());
  SetSkin(this, "ACC_68_DL");
  SetSkin(host_.Control(kHiddenSave), "Button_Save");
  SetSkin(host_.Control(kTrafficBox), "Edit_Rec");
  for (int id : {kAddrBox, kNewAddressBox, kDeclinationBox}) SetSkin(host_.Control(id), "Combo_Edit");
  for (int id : {kLanguageChinese, kLanguageEnglish}) SetSkin(host_.Control(id), "Radio_Get");
  // Rules that select the window's skin name reach controls polished before it was set
  // only when they are polished again.
  for (QWidget* child : findChildren<QWidget*>()) {
    child->style()->unpolish(child);
    child->style()->polish(child);
  }
}

void COrvaneDlg::SetupTooltips() {
  const bool chinese = s_.state.languageIndex == Language::Chinese;
  for (const HelpMark& mark : kHelpMarkTexts) {
    const QString text = (mark.stringId != 0 ? Q(s_.strings.Load(mark.stringId))
                                             : QString::fromUtf8(chinese ? mark.chinese : mark.english))
                             .toHtmlEscaped();
    const QString keys = QString::fromUtf8(chinese ? mark.keysChinese : mark.keysEnglish).toHtmlEscaped();
    // Rich text wraps at the given width, as a tooltip limited to 159 pixels does.
    host_.Control(mark.id)->setToolTip(
        QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr><tr><td><i>%3</i></td></tr></table>")
            .arg(kTooltipWidthPx)
            .arg(text, keys));
  }
}

void COrvaneDlg::Initialise() {
  host_.Check(s_.state.languageIndex == Language::Chinese ? kLanguageChinese : kLanguageEnglish, true);
  setWindowIcon(AppIcon());
  initialSize_ = size();
  CreatePages();
  selector_->RefreshSelectorBitmaps();
  ApplySkins();
  SetupTooltips();
  ConnectControls();
  // Owned by the window, as its shortcuts are.
  new CWindowKeys({this, host_, selector_, {chartPage_, standardPage_, samplingPage_, vnx660Page_},
                   toolbar_, toolbar_->Buttons(), dial_, view3D_,
                   [this] { chartPage_->OnCommand(ID_SAVE_PICTURE); }});
  SerialPort().Ports().SetRoots(PortRoots{s_.paths.PortLinkFolder()});
  core_->Recorder().SetFolderCreation(s_.paths.CreatesFolders());
  core_->Initialise(SerialPort().Ports());
  layout_.Capture({{chartPage_, standardPage_, samplingPage_, vnx660Page_}, toolbar_, view3D_});
  initialised_ = true;
  // Never smaller than it opened — but it opens no larger than the screen has room for.
  // (The offscreen platform's pretend 800 × 600 screen is no screen to fit.)
  const QScreen* screen = QGuiApplication::primaryScreen();
  const bool realScreen = screen && QGuiApplication::platformName() != QLatin1String("offscreen");
  const QSize room = realScreen ? screen->availableGeometry().size() - kFrameAllowance
                                : initialSize_.expandedTo(screen ? screen->availableGeometry().size() : QSize());
  const QSize opening = OpeningSize(initialSize_, room);
  initialSize_ = opening;
  setMinimumSize(opening);
  setMaximumSize(room.expandedTo(opening));
  move(0, 0);
  if (opening != size()) resize(opening);  // the layout follows in resizeEvent
  layout_.OnSize([this] { selector_->RefreshSelectorBitmaps(); });
  host_.Control(kOpenClose)->setFocus();
}

void COrvaneDlg::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  core_->Shutdown();
}

int COrvaneDlg::exec() {
  baseLoopLevel_ = QThread::currentThread()->loopLevel() + 1;
  return QDialog::exec();
}

void COrvaneDlg::RequestClose() { CloseWhenUnwound(); }

void COrvaneDlg::CloseWhenUnwound() {
  // A box or dialog over the window runs a loop of its own: end it, and come back once the
  // handler that opened it has returned (its loop left, the stack unwound).
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog && dialog != this && dialog->isModal()) dialog->reject();
  }
  if (QThread::currentThread()->loopLevel() > baseLoopLevel_) {
    QTimer::singleShot(10, this, &COrvaneDlg::CloseWhenUnwound);
    return;
  }
  if (!shutDown_) close();
}

void COrvaneDlg::EndWithoutDisplay() {
  if (shutDown_ || QThread::currentThread() != thread()) return;
  CQtControlHost::SetDefaultPromptHandler(
      [](const std::string& text, const std::string& caption, PromptIcon) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
      });
  Shutdown();
}

void COrvaneDlg::ShowOnly(CPageWindow* shown) {
  CPageWindow* const pages[] = {standardPage_, samplingPage_, vnx660Page_};
  for (CPageWindow* page : pages) {
    if (page == shown) continue;
    page->hide();
    page->StopRefresh();
  }
  if (!shown) return;
  shown->show();
  shown->StartRefresh();
}

void COrvaneDlg::ShowPages() {
  ExpectUiThread(host_);
  if (s_.state.pageMode == PageMode::Chart) {
    toolbar_->show();
    chartPage_->show();
    chartPage_->StartRefresh();
    ShowOnly(nullptr);
  } else {
    toolbar_->hide();
    chartPage_->hide();
    chartPage_->StopRefresh();
    const DeviceModel model = s_.state.deviceModel;
    switch (ModelInfoOf(model).page) {
      case PageKind::Standard:
        // The radios back to horizontal and only the controls this model has.
        standardPage_->Logic().ApplyModel(model);
        ShowOnly(standardPage_);
        break;
      case PageKind::Sampling: ShowOnly(samplingPage_); break;
      case PageKind::Vnx660: ShowOnly(vnx660Page_); break;
    }
  }
  selector_->update();
}

void COrvaneDlg::OnPageSelector() {
  ExpectUiThread(host_);
  s_.state.pageMode = s_.state.hoverHalf;
  ShowPages();
}

void COrvaneDlg::SetDialHeading(double yaw) { dial_->SetHeading(yaw); }

void COrvaneDlg::SetLive(bool live) {
  dial_->SetLive(live);
  static_cast<C3DModel*>(view3D_)->SetLive(live);
  chartPage_->SetLive(live);
  for (CDevicePageView* page : std::initializer_list<CDevicePageView*>{standardPage_, samplingPage_, vnx660Page_})
    page->SetLive(live);
}

void COrvaneDlg::CloseNotice(const std::string& text) {
  const QString shown = Q(text);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box && box->isVisible() && box->text() == shown) box->reject();
  }
}

void COrvaneDlg::ShowLastReading() {
  chartPage_->RefreshIfChanged();
  for (CDevicePageView* page : std::initializer_list<CDevicePageView*>{standardPage_, samplingPage_, vnx660Page_})
    if (page->isVisible()) page->Logic().OnTimer(pageids::TIMER_REFRESH);
}

void COrvaneDlg::SetAlarmLamp(bool on) { lamp_->SetActive(on); }

void COrvaneDlg::StartPageTimersOnOpen() {
  if (s_.state.pageMode == PageMode::Chart) {
    standardPage_->StopRefresh();
    samplingPage_->StopRefresh();
    chartPage_->StartRefresh();
  } else {
    chartPage_->StopRefresh();
    const bool sampling = IsSamplingModel(s_.state.deviceModel);
    CPageWindow* const standard = standardPage_;
    CPageWindow* const samplingPage = samplingPage_;
    (sampling ? samplingPage : standard)->StartRefresh();
    (sampling ? standard : samplingPage)->StopRefresh();
  }
}

void COrvaneDlg::StopPageTimersOnClose() {
  chartPage_->StopRefresh();
  standardPage_->StopRefresh();
}

void COrvaneDlg::StartCalCountdown(bool vnx660) {
  if (vnx660) vnx660Page_->Logic().StartCountdown();
  else standardPage_->Logic().StartCountdown();
}

void COrvaneDlg::SetCalibrationResults(int x, int y, int z) {
  samplingPage_->Logic().SetCalibrationResults(x, y, z);
}

void COrvaneDlg::SelectInstallReadback(int entry) {
  samplingPage_->Logic().SelectInstallReadback(entry);
}

void COrvaneDlg::SetSampleText(const std::string& text) {
  samplingPage_->Logic().SetSampleText(text);
}

void COrvaneDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (isMinimized()) {
    windowIcon().paint(&p, rect());
    return;
  }
  // Drawn for this size and scale, once per size: a repaint at the same size only copies it.
  const qreal dpr = devicePixelRatioF();
  if (background_.deviceIndependentSize().toSize() != size() || background_.devicePixelRatio() != dpr) {
    const Language language =
        s_.state.backgroundBitmap == IDB_BACKGROUND_CH ? Language::Chinese : Language::English;
    background_ = QPixmap::fromImage(BackgroundPicture(language, size(), dpr));
    ++backgroundPictures_;
  }
  p.drawPixmap(0, 0, background_);
}

void COrvaneDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!initialised_ || isMinimized()) return;
  layout_.OnSize([this] { selector_->RefreshSelectorBitmaps(); });
}

void COrvaneDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    if (initialised_) static_cast<C3DModel*>(view3D_)->StartTicking();
    update();
  } else {
    view3D_->Host().StopTimer(C3DModel::kRedrawTimer);
  }
}

namespace {
// Strictly inside, as the link area is tested.
bool StrictlyInside(const QRect& r, QPoint p) {
  return p.x() > r.left() && p.x() < r.left() + r.width() && p.y() > r.top() &&
         p.y() < r.top() + r.height();
}
}  // namespace

void COrvaneDlg::mouseMoveEvent(QMouseEvent* event) {
  if (StrictlyInside(layout_.LinkArea(), event->position().toPoint())) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
  QDialog::mouseMoveEvent(event);
}

void COrvaneDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton &&
      StrictlyInside(layout_.LinkArea(), event->position().toPoint()))
    host_.OpenUrl(kHomePageUrl);
  QDialog::mouseReleaseEvent(event);
}

void COrvaneDlg::closeEvent(QCloseEvent* event) {
  Shutdown();
  QDialog::closeEvent(event);
}

void COrvaneDlg::reject() {
  // Escape alone does not close the window; closing it does.
  if (!isVisible() || shutDown_) QDialog::reject();
}

void COrvaneDlg::OpenHeadingCheck() {
  if (!headingCheck_) {
    headingCheck_ = new CHeadingCheckDlg(
        {s_.state, s_.strings, s_.paths.pictureFolder.string(), s_.paths.CreatesFolders()}, this);
    headingCheck_->setAttribute(Qt::WA_DeleteOnClose);
    headingCheck_->setFont(font());
    headingCheck_->setStyleSheet(FontRule());
    SetSkin(headingCheck_, "ACC_68_DL");
    headingCheck_->open();
  }
  headingCheck_->raise();
  headingCheck_->activateWindow();
}

void COrvaneDlg::ReadingAccepted() {
  if (headingCheck_) headingCheck_->ReadingAccepted();
}

void COrvaneDlg::CalibrationSaved() {
  if (headingCheck_ || shutDown_) return;
  // Offered, not forced: a box that does not hold the window, so the user may go on.
  auto* offer = new QMessageBox(QMessageBox::Question, QString::fromStdString(s_.strings.Load(IDS_HEADING_CHECK)),
                                QString::fromStdString(s_.strings.Load(IDS_HEADING_OFFER)), QMessageBox::NoButton, this);
  offer->setObjectName(QStringLiteral("HeadingCheckOffer"));
  offer->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* check = offer->addButton(QString::fromStdString(s_.strings.Load(IDS_HEADING_CHECK)), QMessageBox::AcceptRole);
  offer->addButton(QString::fromStdString(s_.strings.Load(IDS_HEADING_NOT_NOW)), QMessageBox::RejectRole);
  offer->setDefaultButton(check);
  offer->setWindowModality(Qt::NonModal);
  connect(check, &QPushButton::clicked, this, &COrvaneDlg::OpenHeadingCheck);
  SetSkin(offer, "ACC_68_DL");
  offer->show();
}

}  // namespace orvane
