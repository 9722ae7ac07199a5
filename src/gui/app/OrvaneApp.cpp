#include "gui/app/OrvaneApp.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>

#include "core/window/AppState.h"
#include "core/settings/IniFile.h"
#include "core/settings/Language.h"
#include "gui/app/OrvaneDlg.h"
#include "gui/app/Skin.h"
#include "core/record/RecordNames.h"
#include "core/runtime/SignalWatch.h"
#include "gui/res/DialogUnits.h"

namespace orvane {

namespace {

// The window while it runs, for the exit Qt takes when the display connection breaks.
COrvaneDlg* runningWindow = nullptr;

void EndWindowAtExit() {
  if (runningWindow) runningWindow->EndWithoutDisplay();
}

std::string ExecutablePath() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

}  // namespace

int COrvaneApp::Run(int argc, char** argv, const std::function<void(COrvaneDlg&)>& shown) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvane"));
  InstallFontSubstitutions();
  app.setStyleSheet(LoadSkinFile(QStringLiteral("../config/Com.smf")));

  AppState state;
  CIniFile settings;
  const Language language = ChooseLanguage(settings);
  ApplyLanguage(language, state);
  const CStringTable strings(language);
  state.dataFolder = DefaultDataFolder(ExecutablePath());

  CRealClock clock;
  CQtEventLoop loop(clock);
  CUiThread ui(loop);
  CSerialPort port(ui, state.protocolKind);
  {
    COrvaneDlg dialog({state, loop, ui, clock, port, settings, strings});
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
  // The window has ended polling, recording and the connection; the engine goes last.
  return 0;
}

}  // namespace orvane
