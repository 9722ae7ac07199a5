// Takes the README's screenshots: the real main window with a simulated module on COM3,
// connected and polled for a few seconds, grabbed into a PNG. Run under a display
// (scripts/screenshots.sh uses Xvfb).
//
//   orvane_screenshots --language en|zh [--page chart|settings] [--model N] OUT.png

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <iostream>

#include "gui/MainWindowHarness.h"
#include "gui/app/Skin.h"
#include "gui/res/DialogUnits.h"

int main(int argc, char** argv) {
  using namespace orvane;
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  Language language = Language::English;
  bool settingsPage = false;
  int model = 0;
  QString out;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == QStringLiteral("--language") && i + 1 < argc)
      language = QString::fromLocal8Bit(argv[++i]) == QStringLiteral("zh") ? Language::Chinese
                                                                           : Language::English;
    else if (arg == QStringLiteral("--page") && i + 1 < argc)
      settingsPage = QString::fromLocal8Bit(argv[++i]) == QStringLiteral("settings");
    else if (arg == QStringLiteral("--model") && i + 1 < argc)
      model = QString::fromLocal8Bit(argv[++i]).toInt();
    else
      out = QFileInfo(arg).absoluteFilePath();  // the harness changes the working folder
  }
  if (out.isEmpty()) {
    std::cerr << "usage: orvane_screenshots --language en|zh [--page chart|settings] [--model N] OUT.png\n";
    return 2;
  }
  sim::SimConfig module;
  module.model = model;
  test::MainWindowHarness h(language, module, "", ORVANE_MODEL_FILE);
  app.setStyleSheet(LoadSkinFile(QString::fromStdString(
      (std::filesystem::path(ORVANE_SOURCE_DIR) / "config" / "Com.smf").string())));
  h.dialog->show();
  h.Choose(mainwnd::kModelList, model);
  h.OpenSimPort();
  if (settingsPage) {
    h.state.hoverHalf = PageMode::Model;
    h.dialog->OnPageSelector();
  }
  QTimer::singleShot(4000, [&] {
    h.dialog->grab().save(out);
    app.quit();
  });
  app.exec();
  return 0;
}
