#pragma once
// The real main window in a temporary runtime root (handed to it as its portable layout;
// the working directory plays no part), with a simulated module on a pseudo-terminal
// registered as COM3 and the prompts recorded.

#include <QAbstractButton>
#include <QComboBox>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/TempRoot.h"
#include "core/window/AppState.h"
#include "core/settings/AppPaths.h"
#include "core/settings/IniFile.h"
#include "core/window/MainWindowIds.h"
#include "gui/app/OrvaneDlg.h"
#include "sim/PortLink.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimModule.h"
#include "sim/SimRunner.h"

namespace orvane::test {

class MainWindowHarness {
 public:
  static constexpr int kSimCom = 3;

  /// `modelFile`: a 3D model to ship in the root's config folder (none by default).
  explicit MainWindowHarness(Language language, sim::SimConfig module = {},
                             const std::string& settingsText = "",
                             const std::filesystem::path& modelFile = {}) {
    if (!modelFile.empty()) std::filesystem::copy_file(modelFile, root.Config() / "Mod.3DS");
    if (!settingsText.empty()) {
      std::ofstream(root.Config() / "Config.ini") << settingsText;
    }
    module_ = std::make_unique<sim::CSimModule>(module);
    std::string error;
    terminal_ = sim::CPseudoTerminal::Open(&error);
    sim::CreatePortLink(root.Path(), kSimCom, terminal_->SlavePath(), &error);
    runner_ = std::make_unique<sim::CSimRunner>(*module_, *terminal_);
    runner_->Start();
    CQtControlHost::SetDefaultPromptHandler(
        [this](const std::string& text, const std::string& caption, PromptIcon) {
          prompts.push_back(text);
          captions.push_back(caption);
        });
    ApplyLanguage(language, state);
    state.dataFolder = paths.dataFolder.string();
    strings = std::make_unique<CStringTable>(language);
    dialog = std::make_unique<COrvaneDlg>(
        COrvaneDlg::Services{state, loop, clock, settings, *strings, paths});
  }

  ~MainWindowHarness() {
    dialog.reset();
    CQtControlHost::SetDefaultPromptHandler(nullptr);
    runner_->Stop();
  }

  CQtControlHost& Host() { return dialog->Host(); }
  QWidget* Control(int id) { return Host().Control(id); }

  void Click(int id) { qobject_cast<QAbstractButton*>(Control(id))->click(); }
  /// Chooses a list entry as the user does (the selection handler runs).
  void Choose(int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(Control(id));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  /// Chooses the simulated module's port and opens it.
  void OpenSimPort() {
    auto* com = qobject_cast<QComboBox*>(Control(1001));
    for (int i = 0; i < com->count(); ++i)
      if (com->itemText(i).startsWith(QStringLiteral("COM3 "))) com->setCurrentIndex(i);
    Click(mainwnd::kOpenClose);
  }
  int CountPrompts(const std::string& text) const {
    return static_cast<int>(std::count(prompts.begin(), prompts.end(), text));
  }

  TempRoot root;
  AppPaths paths = AppPaths::Portable(root.Path());
  AppState state;
  CRealClock clock;
  CQtEventLoop loop{clock};
  CIniFile settings{paths.SettingsFile().string()};
  std::unique_ptr<CStringTable> strings;
  std::unique_ptr<COrvaneDlg> dialog;
  std::vector<std::string> prompts, captions;

 private:
  std::unique_ptr<sim::CSimModule> module_;
  std::unique_ptr<sim::CPseudoTerminal> terminal_;
  std::unique_ptr<sim::CSimRunner> runner_;

 public:
  sim::CSimModule& Module() { return *module_; }
  /// The simulated module's adapter pulled out: its side of the line hangs up.
  void Unplug() { runner_->HangUp(); }
  /// The module stalls: it stops answering and streaming, the line stays connected.
  void Stall() { runner_->Stop(); }
  /// A stalled module comes back where it was.
  void Resume() {
    runner_ = std::make_unique<sim::CSimRunner>(*module_, *terminal_);
    runner_->Start();
  }
};

}  // namespace orvane::test
