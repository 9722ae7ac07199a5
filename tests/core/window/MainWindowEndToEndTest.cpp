// The main window's logic with the real serial engine, its reader and polling threads, and a
// simulated module on a pseudo-terminal — on the core event loop with the real clock, each
// test in its own runtime root. Outcomes are waited for with generous limits.

#include <gtest/gtest.h>

#include <memory>

#include "support/Recordings.h"
#include "support/TempRoot.h"
#include "core/runtime/HeadlessControlHost.h"
#include "core/settings/IniFile.h"
#include "core/window/MainWindowCore.h"
#include "core/window/MainWindowIds.h"
#include "core/window/PortListControls.h"
#include "core/serial/SerialPort.h"
#include "sim/PortLink.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimModule.h"
#include "sim/SimRunner.h"

namespace orvane::test {
namespace {

using namespace mainwnd;

// The COM number the simulated module is linked at, and the one the probe is expected to store.
constexpr int kCom = 4;
// The upper bound on each wait on the real clock; RunUntil returns false once it passes.
constexpr Ms kLimit{10000};

class DeviceEndToEnd : public ::testing::Test {
 protected:
  // The module and its runner start before the window opens the port, so something answers the
  // probe that Open begins. The port roots point at this test's config/ports folder, where
  // CreatePortLink put the link, so Initialise lists it. English keeps the prompt texts compared
  // here stable.
  void Start(sim::SimConfig config = {}) {
    module = std::make_unique<sim::CSimModule>(config);
    std::string error;
    terminal = sim::CPseudoTerminal::Open(&error);
    ASSERT_TRUE(terminal) << error;
    ASSERT_TRUE(sim::CreatePortLink(root.Path(), kCom, terminal->SlavePath(), &error)) << error;
    runner = std::make_unique<sim::CSimRunner>(*module, *terminal);
    runner->Start();
    state.languageIndex = Language::English;
    core = std::make_unique<CMainWindowCore>(
        MainWindowContext{state, loop, host, strings, nullptr, &ini, view}, clock);
    Port().Ports().SetRoots({root.Config() / "ports"});
    core->Initialise(Port().Ports());
    host.SetText(kComList, "COM" + std::to_string(kCom));
    core->OnClick(kOpenClose);
    ASSERT_TRUE(state.portOpen);
  }
  // The window is shut down and destroyed before the runner stops, so the module is still being
  // served while the window lets go of the terminal.
  void TearDown() override {
    if (core) core->Shutdown();
    core.reset();
    if (runner) runner->Stop();
  }
  bool RunUntil(const std::function<bool()>& done) { return loop.RunUntil(done, kLimit); }
  /// The window's own serial engine.
  CSerialPort& Port() { return *core->Stack().Port(); }
  int Acks() const {
    int n = 0;
    for (const auto& p : host.Prompts()) n += p.text == "Successful Operation!!";
    return n;
  }

  // Order matters. root comes before ini, whose path it supplies, and clock before loop before
  // host. core is declared after everything in its context, so it is destroyed before them.
  TempRoot root;
  CRealClock clock;
  CCoreEventLoop loop{clock};
  AppState state;
  CHeadlessControlHost host{loop};
  CStringTable strings{Language::English};
  CIniFile ini{(root.Path() / "config" / "Config.ini").string()};
  CMainWindowView view;
  std::unique_ptr<CMainWindowCore> core;
  std::unique_ptr<sim::CSimModule> module;
  std::unique_ptr<sim::CPseudoTerminal> terminal;
  std::unique_ptr<sim::CSimRunner> runner;
};

TEST_F(DeviceEndToEnd, TheProbeFindsAnAnsweringModuleAndPollingStopsForGood) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return state.pollingActive.load(); }));
  // More than three good frames show that polled replies really arrive, not just that polling was
  // switched on.
  ASSERT_TRUE(RunUntil([&] { return core->Receive().goodFrameCount > 3; }));
  EXPECT_EQ(host.Selected(kOutputModeList), 0);
  EXPECT_EQ(ini.ReadInt("COM", 0), kCom);

  core->OnClick(kStartStop);  // Stop
  EXPECT_FALSE(state.pollingActive);
  // Lets a reply still in flight, and a query the polling thread had already built, go by before
  // the count is taken. After that the module must receive nothing more.
  loop.RunFor(Ms(500));  // a reply still on its way, a query the thread had built
  const std::size_t received = module->ReceivedCount();
  loop.RunFor(Ms(1500));
  EXPECT_EQ(module->ReceivedCount(), received);  // nothing is sent after Stop
}

TEST_F(DeviceEndToEnd, TheProbeFindsAModuleThatSendsByItself) {
  sim::SimConfig config;
  // With this frequency code the module sends by itself, and the probe must settle on auto output
  // without polling.
  config.frequencyCode = 3;
  Start(config);
  ASSERT_TRUE(RunUntil([&] { return !core->Device().IsProbing(); }));
  EXPECT_EQ(host.Selected(kOutputModeList), 1);
  EXPECT_EQ(state.outputMode, OutputMode::Auto);
  EXPECT_FALSE(state.pollingActive);
}

TEST_F(DeviceEndToEnd, TheProbeLearnsTheAddressOfAModuleStreamingAtAnother) {
  sim::SimConfig config;
  config.frequencyCode = 3;
  // The module streams at address 5, which differs from the address the window starts with. The
  // probe takes the address from the frames, and frames keep being counted afterwards.
  config.address = 5;
  Start(config);
  ASSERT_TRUE(RunUntil([&] { return !core->Device().IsProbing(); }));
  EXPECT_EQ(host.Selected(kOutputModeList), 1);
  EXPECT_EQ(host.Text(kAddrBox), "5");
  EXPECT_EQ(state.deviceAddress.load(), 5);
  const int frames = core->Receive().goodFrameCount;
  EXPECT_TRUE(RunUntil([&] { return core->Receive().goodFrameCount > frames + 3; }));
}

TEST_F(DeviceEndToEnd, StartAndEachSetAreAcknowledgedAndCompleted) {
  Start();
  ASSERT_TRUE(RunUntil([&] { return state.pollingActive.load(); }));
  core->OnClick(kStartStop);  // Stop
  core->OnClick(kStartStop);  // Start: the frequency code 0, awaited
  ASSERT_TRUE(RunUntil([&] { return Acks() >= 1; }));
  // Acknowledgements name no command: let the repetitions' late ones pass before the next.
  auto settle = [&] {
    // Acknowledgements name no command. Waiting for nothing pending plus a few more good frames
    // lets late acknowledgements of a repeated frame arrive before the next Set, which they could
    // otherwise complete.
    return RunUntil([&] { return state.pending.load().state == 0 && core->Receive().goodFrameCount > 3; });
  };
  ASSERT_TRUE(settle());

  host.SetText(kNewAddressBox, "12");
  core->OnClick(kAddressSet);
  ASSERT_TRUE(RunUntil([&] { return state.deviceAddress.load() == 12; }));
  // Both sides must change: the window's address and the module's own setting.
  EXPECT_TRUE(RunUntil([&] { return module->Settings().address == 12; }));
  EXPECT_EQ(ini.ReadString("ADDR"), "12");
  ASSERT_TRUE(settle());

  host.SetText(kDeclinationBox, "7.5");
  core->OnClick(kDeclinationSet);
  ASSERT_TRUE(RunUntil([&] { return host.Text(kDeclinationValue) == "7.5°"; }));
  EXPECT_TRUE(RunUntil([&] { return module->Settings().declination == 7.5; }));
  ASSERT_TRUE(settle());

  // A new baud rate: acknowledged, then the port reopens at that rate and polling goes on.
  host.Select(kModuleBaudList, 5);
  // Entry 5 of the module baud list. Once it is acknowledged, the window reopens at 115200 and its
  // own baud list follows.
  core->OnClick(kBaudSet);
  ASSERT_TRUE(RunUntil([&] { return state.lineSettings.baudRate == 115200; }));
  EXPECT_TRUE(state.portOpen);
  EXPECT_EQ(host.Selected(kBaudList), 5);
  const int frames = core->Receive().goodFrameCount;
  EXPECT_TRUE(RunUntil([&] { return core->Receive().goodFrameCount > frames + 3; }));
}

TEST_F(DeviceEndToEnd, APulledAdapterClosesThePortStopsTheRecordingAndOpenWorksAgain) {
  sim::SimConfig streaming;
  streaming.frequencyCode = 1;
  streaming.autoRateHz = 50;
  const auto recordings = root.Path() / "rec";
  std::filesystem::create_directories(recordings);
  state.dataFolder = recordings.string();
  Start(streaming);
  // Routes the serial engine's prompts into the host, so the hang-up notice is counted with the
  // rest.
  Port().SetPromptHandler([this](const std::string& text, const std::string& caption,
                                 PromptIcon icon) { host.Prompt(text, caption, icon); });
  core->OnClick(kRecordStartStop);
  ASSERT_TRUE(core->Recorder().IsRecording());
  ASSERT_TRUE(RunUntil([&] { return core->Receive().goodFrameCount > 10; }));
  // Cleared so that only prompts after the hang-up are counted.
  host.ClearPrompts();

  runner->HangUp();
  ASSERT_TRUE(RunUntil([&] { return !state.portOpen; }));
  EXPECT_EQ(host.Text(kOpenClose), "Open");
  EXPECT_FALSE(state.pollingActive);
  EXPECT_FALSE(core->Recorder().IsRecording());
  EXPECT_EQ(host.Text(kRecordStartStop), "Start");
  // The last reading shown, joined as a row, to compare with the last row in the recording.
  const std::string lastReading = state.displayTexts.roll + "," + state.displayTexts.pitch + "," +
                                  state.displayTexts.yaw;
  const std::size_t logged = state.trafficLog.size();
  loop.RunFor(Ms(1000));
  EXPECT_EQ(host.Prompts().size(), 1u);  // the engine's, and nothing else
  // Nothing is sent after the port closes: no Tx entry is appended to the traffic log.
  EXPECT_EQ(state.trafficLog.find("Tx:", logged), std::string::npos);
  // The recording is read only after every writer has finished.
  ASSERT_TRUE(RunUntil([&] { return core->Recorder().Stats().runningWriters == 0; }));
  const FolderRecordings written = ReadRecordings(recordings);
  EXPECT_EQ(written.headers, 1);
  EXPECT_EQ(written.malformed, 0);
  ASSERT_FALSE(written.values.empty());
  EXPECT_EQ(written.values.back(), lastReading);  // every row collected is in the file

  // The adapter comes back: Open talks to it again.
  runner->Stop();
  runner.reset();
  module = std::make_unique<sim::CSimModule>(streaming);
  std::string error;
  terminal = sim::CPseudoTerminal::Open(&error);
  ASSERT_TRUE(terminal) << error;
  // The old link is removed so that the port name can be linked to the new terminal's slave path.
  std::filesystem::remove(root.Config() / "ports" / ("COM" + std::to_string(kCom)));
  ASSERT_TRUE(sim::CreatePortLink(root.Path(), kCom, terminal->SlavePath(), &error)) << error;
  runner = std::make_unique<sim::CSimRunner>(*module, *terminal);
  runner->Start();
  core->OnClick(kOpenClose);
  ASSERT_TRUE(state.portOpen);
  const int frames = core->Receive().goodFrameCount;
  EXPECT_TRUE(RunUntil([&] { return core->Receive().goodFrameCount > frames + 3; }));
}

}  // namespace
}  // namespace orvane::test
