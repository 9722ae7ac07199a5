// Takes the README's screenshots: the real main window with a simulated module on COM3,
// connected and polled for a few seconds, grabbed into a PNG. Run under a display
// (scripts/screenshots.sh runs it under Xvfb; QT_SCALE_FACTOR gives the screen's scale).
//
//   orvane_screenshots --language en|zh [--page chart|standard|sampling|vnx660] [--view3d] OUT.png
//
// --view3d grabs the 3D view alone, turned by the module, instead of the whole window.

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <iostream>

#include "gui/MainWindowHarness.h"
#include "gui/app/QtTranslations.h"
#include "gui/app/Skin.h"
#include "gui/base/DialogUnits.h"

int main(int argc, char** argv) {
  using namespace orvane;
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  Language language = Language::English;
  QString page = QStringLiteral("chart");
  bool view3d = false;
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
                 "[--view3d] OUT.png\n";
    return 2;
  }
  InstallQtTranslations(app, language);
  app.setStyleSheet(LoadSkinFile(QString::fromStdString(
      (std::filesystem::path(ORVANE_SOURCE_DIR) / "config" / "Com.smf").string())));
  sim::SimConfig module;
  module.model = model;
  module.workMode = 1;
  test::MainWindowHarness h(language, module, "", ORVANE_MODEL_FILE);
  h.dialog->show();
  h.Choose(mainwnd::kModelList, model);
  h.OpenSimPort();
  if (page != QStringLiteral("chart")) {
    h.state.hoverHalf = PageMode::Model;
    h.dialog->OnPageSelector();
  }
  QApplication::setActiveWindow(h.dialog.get());  // the 3D view turns while the window is active
  QTimer::singleShot(4000, [&] {
    QWidget* shown = view3d ? h.dialog->View3D() : static_cast<QWidget*>(h.dialog.get());
    if (!shown->grab().save(out)) std::cerr << "cannot write " << out.toStdString() << "\n";
    app.quit();
  });
  app.exec();
  return 0;
}
