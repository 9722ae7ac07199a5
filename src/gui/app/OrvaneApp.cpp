#include "gui/app/OrvaneApp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "OrvaneVersion.h"
#include "core/runtime/SignalWatch.h"
#include "core/settings/IniFile.h"
#include "core/settings/Language.h"
#include "core/window/AppState.h"
#include "gui/app/OrvaneDlg.h"
#include "gui/app/QtTranslations.h"
#include "gui/app/Skin.h"
#include "gui/base/DialogUnits.h"
#include "gui/view/Model3DView.h"

namespace orvane {

namespace {

// The window while it runs, for the exit Qt takes when the display connection breaks.
COrvaneDlg* runningWindow = nullptr;

void EndWindowAtExit() {
  if (runningWindow) runningWindow->EndWithoutDisplay();
}

// A shipped file that is missing is worth a line on the terminal: the window still runs,
// but without its look or its model, and the user would not know why.
void NoteMissingShippedFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error))
    std::fprintf(stderr, "orvane: %s is missing\n", file.c_str());
}

}  // namespace

std::string COrvaneApp::SettingsFolderText(Language language, const std::string& folder,
                                           const std::string& reason) {
  if (language == Language::Chinese)
    return "无法创建设置文件夹\n" + folder + "\n（" + reason + "）。\n设置将不会保存。";
  return "The settings folder\n" + folder + "\ncould not be created (" + reason +
         ").\nSettings will not be saved.";
}

int COrvaneApp::Run(int argc, char** argv, const AppPaths& paths,
                    const std::function<void(COrvaneDlg&)>& shown) {
  CModelRenderer::PreferRenderingOnOwnThread();  // read when the display is opened
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvane"));
  QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
  // The desktop entry's name: docks match the window to the entry and show its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(ORVANE_APP_ID));
  InstallFontSubstitutions();
  NoteMissingShippedFile(paths.SkinFile());
  NoteMissingShippedFile(paths.ModelFile());
  app.setStyleSheet(LoadSkinFile(QString::fromStdString(paths.SkinFile().string())));

  // The settings file is written at the first start, so its folder is needed now.
  std::string folderProblem;
  if (paths.CreatesFolders()) EnsureFolder(paths.configFolder, &folderProblem);

  AppState state;
  CIniFile settings(paths.SettingsFile().string());
  const Language language = ChooseLanguage(settings);
  ApplyLanguage(language, state);
  InstallQtTranslations(app, language);
  const CStringTable strings(language);
  // Qt's own texts (the folder dialog, standard buttons) in the chosen language.
  QTranslator qtTexts;
  if (language == Language::Chinese &&
      qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"),
                   QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  state.dataFolder = paths.dataFolder.string();

  CRealClock clock;
  CQtEventLoop loop(clock);
  {
    COrvaneDlg dialog({state, loop, clock, settings, strings, paths});
    if (!folderProblem.empty()) {
      // Once the window is up, so the message has its owner on the screen.
      QTimer::singleShot(0, &dialog, [&] {
        dialog.Host().Prompt(SettingsFolderText(language, paths.configFolder.string(), folderProblem),
                             "Message", PromptIcon::Warning);
      });
    }
    // SIGINT, SIGTERM and SIGHUP close the window as its close button does.
    CSignalWatch endSignals(loop, [&dialog](int) { dialog.RequestClose(); });
    // Qt ends the program with exit() when the display goes away; the window's shutdown
    // (every recorded row written, the port closed) then runs from there.
    runningWindow = &dialog;
    static const bool atExitSet = std::atexit(EndWindowAtExit) == 0;
    (void)atExitSet;
    if (shown) shown(dialog);
    dialog.exec();
    runningWindow = nullptr;
  }
  // The window has ended polling, recording and the connection, and its serial engine with it.
  return 0;
}

}  // namespace orvane
