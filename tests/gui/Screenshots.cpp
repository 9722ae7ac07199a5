// Takes the README's screenshots: the real main window with a simulated module on COM3,
// connected and polled for a few seconds, grabbed into a PNG. Run under a display
// (scripts/screenshots.sh runs it under Xvfb; QT_SCALE_FACTOR gives the screen's scale).
//
//   orvane_screenshots --language en|zh [--page chart|standard|sampling|vnx660]
//                      [--view3d | --open-list | --focus | --stalled | --other-model |
//                       --readout | --heading-check] OUT.png
//
// --view3d grabs the 3D view alone, turned by the module, instead of the whole window.
// --open-list opens the model list with the mouse over an entry and takes that part of the
// screen (the open list is a window of its own) with ImageMagick's import.
// --focus puts the keyboard focus on one control of each kind in turn, as Tab does, and
// sets the pieces of the window around each side by side.
// --stalled: the module stops a few seconds before the picture (the readings dimmed).
// --other-model: the module is a VNX660_665 while the window keeps TRX110 (the model hint).
// --readout: the mouse rests over the chart (the read-out of the nearest point).
// --heading-check opens the heading check from the standard page and swings the module,
// which carries a heading deviation, through six of eight headings, then grabs the check.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <iostream>

#include "core/pages/PageIds.h"
#include "gui/MainWindowHarness.h"
#include "gui/app/QtTranslations.h"
#include "gui/app/Skin.h"
#include "gui/base/DialogUnits.h"
#include "gui/pages/ChartShow.h"
#include "gui/view/ChartControl.h"
#include "gui/pages/HeadingCheckDlg.h"
#include "gui/pages/ShowTool.h"

namespace {

using namespace orvane;

// The model list open, the mouse over its fourth entry: the part of the screen around it.
bool ShootOpenList(test::MainWindowHarness& h, const QString& out) {
  auto* list = qobject_cast<QComboBox*>(h.Control(mainwnd::kModelList));
  list->showPopup();
  QAbstractItemView* view = list->view();
  QTest::qWait(300);
  QTest::mouseMove(view->viewport(), view->visualRect(view->model()->index(3, 0)).center());
  QTest::qWait(300);
  const QRect popup(view->window()->mapToGlobal(QPoint(0, 0)), view->window()->size());
  const QRect area = (popup | QRect(list->mapToGlobal(QPoint(0, 0)), list->size()))
                         .adjusted(-170, -45, 170, 12)
                         .intersected(h.dialog->screen()->geometry());
  const qreal ratio = h.dialog->devicePixelRatioF();
  const QString crop = QStringLiteral("%1x%2+%3+%4")
                           .arg(qRound(area.width() * ratio))
                           .arg(qRound(area.height() * ratio))
                           .arg(qRound(area.x() * ratio))
                           .arg(qRound(area.y() * ratio));
  return QProcess::execute(QStringLiteral("import"),
                           {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"), crop,
                            QStringLiteral("+repage"), out}) == 0;
}

// One control of each kind with the focus, each with the window around it.
bool ShootFocusMarks(test::MainWindowHarness& h, const QString& out) {
  using namespace mainwnd;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // a keyboard user
  // Tab stops at the checked language radio.
  const int radio = h.state.languageIndex == Language::Chinese ? kLanguageChinese : kLanguageEnglish;
  const QList<QWidget*> stops = {h.Control(kModelList), h.Control(kNewAddressBox),
                                 h.Control(kOpenClose), h.Control(radio),
                                 h.dialog->Toolbar()->Buttons().at(3), h.Control(kTrafficBox)};
  QList<QPixmap> pieces;
  constexpr int kMarginPx = 14, kMostHeightPx = 64;
  for (QWidget* stop : stops) {
    stop->setFocus(Qt::TabFocusReason);
    QTest::qWait(200);
    // Around the control; of a tall one (the traffic box) its top.
    QRect around = QRect(stop->mapTo(h.dialog.get(), QPoint(0, 0)), stop->size())
                       .adjusted(-3 * kMarginPx, -kMarginPx, 3 * kMarginPx, kMarginPx);
    around.setHeight(std::min(around.height(), kMostHeightPx));
    pieces << h.dialog->grab(around.intersected(h.dialog->rect()));
  }
  constexpr int kGap = 10;
  const qreal ratio = pieces.front().devicePixelRatio();
  int width = kGap, height = 0;
  for (const QPixmap& p : pieces) {
    width += qRound(p.width() / ratio) + kGap;
    height = std::max(height, qRound(p.height() / ratio));
  }
  QPixmap sheet(QSize(width, height + 2 * kGap) * ratio);
  sheet.setDevicePixelRatio(ratio);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  int x = kGap;
  for (const QPixmap& p : pieces) {
    painter.drawPixmap(x, kGap, p);
    x += qRound(p.width() / ratio) + kGap;
  }
  painter.end();
  return sheet.save(out);
}

// Six of eight headings taken: the table, the points and the curve, the next heading asked.
bool ShootHeadingCheck(test::MainWindowHarness& h, const QString& out) {
  qobject_cast<QPushButton*>(h.dialog->StandardPage()->Host().Control(pageids::kHeadingCheck))->click();
  CHeadingCheckDlg* check = h.dialog->HeadingCheck();
  if (!check || !QTest::qWaitForWindowExposed(check)) return false;
  QApplication::setActiveWindow(check);
  for (int i = 0; i < 6; ++i) {
    h.Module().HoldHeading(45.0 * i);
    check->Take();
    if (!QTest::qWaitFor([&] { return !check->IsTaking(); }, 15000)) return false;
  }
  QTest::qWait(300);
  return check->grab().save(out);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvane;
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  Language language = Language::English;
  QString page = QStringLiteral("chart");
  bool view3d = false, openList = false, focus = false, headingCheck = false;
  bool stalled = false, otherModel = false, readout = false;
  QString out;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == QStringLiteral("--language") && i + 1 < argc)
      language = QString::fromLocal8Bit(argv[++i]) == QStringLiteral("zh") ? Language::Chinese
                                                                           : Language::English;
    else if (arg == QStringLiteral("--page") && i + 1 < argc)
      page = QString::fromLocal8Bit(argv[++i]);
    else if (arg == QStringLiteral("--view3d"))
      view3d = true;
    else if (arg == QStringLiteral("--open-list"))
      openList = true;
    else if (arg == QStringLiteral("--focus"))
      focus = true;
    else if (arg == QStringLiteral("--stalled"))
      stalled = true;
    else if (arg == QStringLiteral("--other-model"))
      otherModel = true;
    else if (arg == QStringLiteral("--readout"))
      readout = true;
    else if (arg == QStringLiteral("--heading-check"))
      headingCheck = true, page = QStringLiteral("standard");
    else
      out = QFileInfo(arg).absoluteFilePath();  // the harness changes the working folder
  }
  // The model whose page is shown; the first of each family with all its controls.
  const int model = page == QStringLiteral("sampling") ? 8
                    : page == QStringLiteral("vnx660") ? 13
                    : page == QStringLiteral("standard") ? 5
                                                         : 0;
  if (out.isEmpty()) {
    std::cerr << "usage: orvane_screenshots --language en|zh [--page chart|standard|sampling|vnx660] "
                 "[--view3d | --open-list | --focus | --stalled | --other-model | --readout |\n"
                 "  --heading-check] OUT.png\n";
    return 2;
  }
  InstallQtTranslations(app, language);
  app.setStyleSheet(LoadSkinFile(QString::fromStdString(
      (std::filesystem::path(ORVANE_SOURCE_DIR) / "config" / "Com.smf").string())));
  sim::SimConfig module;
  module.model = otherModel ? 13 : model;
  if (otherModel) module.autoRateHz = 10;
  module.workMode = 1;
  if (headingCheck) {
    // On a turntable, with a heading error a calibration can leave.
    module.still = true;
    module.attitude = {0.4, -0.3, 0};
    module.deviation = {0.6, 1.8, -1.1, 0.4, -0.7};
  }
  test::MainWindowHarness h(language, module, "", ORVANE_MODEL_FILE);
  h.dialog->show();
  h.Choose(mainwnd::kModelList, model);
  h.OpenSimPort();
  if (page != QStringLiteral("chart")) {
    h.state.hoverHalf = PageMode::Model;
    h.dialog->OnPageSelector();
  }
  QApplication::setActiveWindow(h.dialog.get());  // the 3D view turns while the window is active
  if (stalled) QTimer::singleShot(1500, [&] { h.Stall(); });
  if (readout)
    QTimer::singleShot(5500, [&] {
      QWidget* chart = h.dialog->ChartPage()->Chart();
      QTest::mouseMove(chart, QPoint(chart->width() * 17 / 20, chart->height() / 2));
    });
  QTimer::singleShot(stalled || readout ? 6000 : 4000, [&] {
    QWidget* shown = view3d ? h.dialog->View3D() : static_cast<QWidget*>(h.dialog.get());
    const bool written = openList       ? ShootOpenList(h, out)
                         : focus        ? ShootFocusMarks(h, out)
                         : headingCheck ? ShootHeadingCheck(h, out)
                                        : shown->grab().save(out);
    if (!written) std::cerr << "cannot write " << out.toStdString() << "\n";
    app.quit();
  });
  app.exec();
  return 0;
}
