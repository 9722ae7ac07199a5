#pragma once
// The main window's logic on a headless host, a manual clock and a fake serial link: every
// step is deterministic. The polling thread is not started; PollFor() steps it instead.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/FakeLink.h"
#include "support/TempRoot.h"
#include "core/window/AppState.h"
#include "core/runtime/HeadlessControlHost.h"
#include "core/settings/IniFile.h"
#include "core/window/MainWindowCore.h"
#include "core/window/MainWindowIds.h"
#include "core/serial/PortList.h"
#include "core/window/PortListControls.h"
#include "core/device/UiMessages.h"

namespace orvane::test {

class RecordingView final : public CMainWindowView {
 public:
  void SetDialHeading(double yaw) override { heading = yaw; }
  void SetAlarmLamp(bool on) override { lamp = on; }
  void ShowPages() override { ++showPages; }
  void StartCalCountdown(bool vnx660) override { countdowns.push_back(vnx660); }
  void SetCalibrationResults(int x, int y, int z) override { results = {x, y, z}; }
  void SelectInstallReadback(int entry) override { readback = entry; }
  void SetSampleText(const std::string& text) override { sample = text; }

  double heading = -1;
  bool lamp = false;
  int showPages = 0;
  std::vector<bool> countdowns;
  std::vector<int> results;
  int readback = -1;
  std::string sample;
};

class MainWindowFixture : public ::testing::Test {
 protected:
  explicit MainWindowFixture(bool withSettingsFile = true)
      : ini((root.Path() / "config" / "Config.ini").string()),
        ctx{state, loop, host, strings, &link, withSettingsFile ? &ini : nullptr, view},
        core(ctx, clock) {
    state.languageIndex = Language::English;
    state.dataFolder = (root.Path() / "data").string();
  }

  void Initialise(int ports = 0) {
    // Ports COM3, COM4 … as links to regular files in the temporary root.
    std::filesystem::create_directories(root.Path() / "config" / "ports");
    for (int i = 0; i < ports; ++i) {
      const auto device = root.Path() / ("dev" + std::to_string(i));
      std::ofstream(device).put('\n');
      std::filesystem::create_symlink(device, root.Path() / "config" / "ports" /
                                                  ("COM" + std::to_string(3 + i)));
    }
    CPortList list(PortRoots{root.Config() / "ports", root.Path() / "nodev", root.Path() / "nosys"});
    core.Initialise(list, false);
  }

  void OpenPort() {
    host.Select(mainwnd::kComList, 0);
    core.OnClick(mainwnd::kOpenClose);
    ASSERT_TRUE(state.portOpen);
    link.writes.clear();
    state.trafficLog.clear();
  }

  /// Runs the loop for `duration`, with the polling thread's rounds where they fall: one
  /// round, then its period, while polling is active.
  void PollFor(Ms duration) {
    const Ms end = clock.Now() + duration;
    while (clock.Now() < end) {
      if (state.pollingActive) core.Poller().PollOnce();
      const Ms step = std::min(Ms(state.pollingActive ? state.pollPeriodMs.load() : 10),
                               end - clock.Now());
      loop.RunFor(step);
    }
  }

  /// Bytes as the receive path gets them from the reader.
  void Receive(const std::string& bytes) {
    const UiMessage msg = state.protocolKind.load() == ProtocolKind::Text ? WM_RX_NMEA : WM_RX_68;
    uimsg::SendChunk(ui, msg, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                     1);
    loop.RunFor(Ms(0));
  }

  std::vector<std::string> WritesHex() const {
    std::vector<std::string> out;
    for (const auto& w : link.writes) out.push_back(ToHex(w));
    return out;
  }

  TempRoot root;
  CManualClock clock;
  CCoreEventLoop loop{clock};
  AppState state;
  CHeadlessControlHost host{loop};
  CStringTable strings{Language::English};
  FakeLink link;
  RecordingView view;
  CIniFile ini;
  MainWindowContext ctx;
  CMainWindowCore core;
  CUiThread& ui = core.Stack().Ui();  // the device stack's messages
};

}  // namespace orvane::test
