#include "gui/app/OrvaneApp.h"

#include <QApplication>

#include <filesystem>

#include "core/window/AppState.h"
#include "core/settings/IniFile.h"
#include "core/settings/Language.h"
#include "gui/app/OrvaneDlg.h"
#include "gui/app/QtTranslations.h"
#include "gui/app/Skin.h"
#include "core/record/RecordNames.h"
#include "gui/res/DialogUnits.h"

namespace orvane {

namespace {

std::string ExecutablePath() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

}  // namespace

int COrvaneApp::Run(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvane"));
  InstallFontSubstitutions();
  app.setStyleSheet(LoadSkinFile(QStringLiteral("../config/Com.smf")));

  AppState state;
  CIniFile settings;
  const Language language = ChooseLanguage(settings);
  ApplyLanguage(language, state);
  InstallQtTranslations(app, language);
  const CStringTable strings(language);
  state.dataFolder = DefaultDataFolder(ExecutablePath());

  CRealClock clock;
  CQtEventLoop loop(clock);
  CUiThread ui(loop);
  CSerialPort port(ui, state.protocolKind);
  {
    COrvaneDlg dialog({state, loop, ui, clock, port, settings, strings});
    dialog.exec();
  }
  // The window has ended polling, recording and the connection; the engine goes last.
  return 0;
}

}  // namespace orvane
