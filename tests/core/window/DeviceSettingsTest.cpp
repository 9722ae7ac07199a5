// The main window's device settings over the real device control: send path, polling, pending
// commands and their completion, the Set buttons and the probe — on a manual clock, driving
// the window's controls.

#include "core/window/MainWindowFixture.h"

namespace orvane::test {
namespace {

using namespace mainwnd;

class DeviceSettingsTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    Initialise(1);
    OpenPort();
  }
  int PromptCount(const std::string& text) const {
    int n = 0;
    for (const auto& p : host.Prompts()) n += p.text == text;
    return n;
  }
};

TEST_F(DeviceSettingsTest, StartRepeatsTheFrequencyFrameAfterEachReplyTimeoutUntilAcknowledged) {
  core.OnClick(kStartStop);
  PollFor(Ms(1000));
  // Sent at once, then each repetition only once the 300 ms reply timeout has expired.
  EXPECT_EQ(WritesHex(), std::vector<std::string>(4, "68 05 00 0C 00 11"));
  EXPECT_EQ(host.Text(kStartStop), "Stop");

  link.writes.clear();
  Receive(HexBytes("68 04 00 8C 90"));
  EXPECT_EQ(PromptCount("Successful Operation!!"), 1);
  EXPECT_EQ(state.pending.load().state, 0);
  // Now the angle query, let through as soon as each reply has arrived.
  for (int i = 0; i < 3; ++i) {
    PollFor(Ms(100));
    Receive(HexBytes("68 0D 00 84 00 10 00 01 80 05 03 59 99 1C"));
  }
  EXPECT_EQ(WritesHex(), std::vector<std::string>(3, "68 04 00 04 08"));
  EXPECT_EQ(state.attitudeReading.yaw, 359.99);
  EXPECT_EQ(state.chartHistory.NewestYaw(), 359.99);  // each reading reaches the chart
  EXPECT_EQ(state.chartHistory.NewestRoll(), 180.05);
}

TEST_F(DeviceSettingsTest, NothingIsSentAfterStopEvenWhatThePollerBuiltBefore) {
  core.OnClick(kStartStop);
  Receive(HexBytes("68 04 00 8C 90"));
  PollFor(Ms(200));
  // The polling thread has built its next query but the UI thread runs Stop first.
  const std::intptr_t staleTag = core.Poller().Generation();
  core.OnClick(kStartStop);
  link.writes.clear();
  TxBuffer query;
  query.length = 5;
  for (int i = 0; i < 5; ++i) query.bytes[i] = std::array<std::uint8_t, 5>{0x68, 4, 0, 4, 8}[i];
  state.rxState = RxState::Idle;
  uimsg::SendTx(ui, query, staleTag);
  PollFor(Ms(1000));
  EXPECT_TRUE(link.writes.empty());
  EXPECT_FALSE(state.pollingActive);
  EXPECT_EQ(host.Text(kStartStop), "Start");
}

TEST_F(DeviceSettingsTest, TheTextProtocolBaudSetSendsTheFollowUpHalfASecondLater) {
  host.Select(kProtocolList, 1);
  core.OnSelectionChange(kProtocolList);
  ASSERT_EQ(state.protocolKind.load(), ProtocolKind::Text);
  loop.RunFor(Ms(400));  // the output-mode frame's reply timeout passes
  link.writes.clear();
  core.OnClick(kStartStop);  // does nothing in the text protocol
  EXPECT_TRUE(link.writes.empty());

  host.Select(kModuleBaudList, 2);  // 9600
  core.OnClick(kBaudSet);
  ASSERT_EQ(link.writes.size(), 1u);
  EXPECT_EQ(link.writes[0], "#BA4H=16T*11\r\n");
  loop.RunFor(Ms(499));
  EXPECT_EQ(link.writes.size(), 1u);
  loop.RunFor(Ms(1));
  ASSERT_EQ(link.writes.size(), 2u);
  EXPECT_EQ(link.writes[1], "#F33.6=1*52\r\n");
  EXPECT_EQ(state.pending.load(), (PendingCommand{CommandKind::SetBaud, 1, 16}));

  host.Select(kModuleBaudList, 5);  // 115200: not offered by the text protocol
  core.OnClick(kBaudSet);
  EXPECT_EQ(host.Prompts().back().text, "The protocol does not support this choice!");
}

struct SetCase {
  int box, button;
  const char* text;
  const char* sent;  // nothing sent when empty
};

TEST_F(DeviceSettingsTest, SetButtonsSendWhatTheBoxSaysOrRefuseIt) {
  const SetCase cases[] = {
      {kNewAddressBox, kAddressSet, "238", "68 05 00 0F EE 02"},
      {kNewAddressBox, kAddressSet, "7", "68 05 00 0F 07 1B"},
      {kNewAddressBox, kAddressSet, "239", ""},
      {kNewAddressBox, kAddressSet, "", ""},
      {kNewAddressBox, kAddressSet, "1a", ""},
      {kNewAddressBox, kAddressSet, "1234", ""},
      {kDeclinationBox, kDeclinationSet, "-12.3", "68 06 00 06 11 23 40"},
      {kDeclinationBox, kDeclinationSet, "100", ""},
      {kDeclinationBox, kDeclinationSet, "nan", ""},
      {kDeclinationBox, kDeclinationSet, "abc", ""},
      {kDeclinationBox, kDeclinationSet, "", ""},
  };
  for (const SetCase& c : cases) {
    link.writes.clear();
    host.ClearPrompts();
    state.rxState = RxState::Idle;
    host.SetText(c.box, c.text);
    core.OnClick(c.button);
    if (*c.sent) {
      EXPECT_EQ(WritesHex(), std::vector<std::string>{c.sent}) << c.text;
      EXPECT_TRUE(host.Prompts().empty()) << c.text;
    } else {
      EXPECT_TRUE(link.writes.empty()) << c.text;
      EXPECT_EQ(host.Prompts().size(), 1u) << c.text;
    }
  }
}

TEST_F(DeviceSettingsTest, FrequencySetInAnswerOutputSetsThePollingRate) {
  const struct {
    const char* text;
    bool polling;
    int periodMs;
    bool refused;
  } cases[] = {{"50", true, 20, false},  {"0", false, 1000, false}, {"3", true, 333, false},
               {"-1", false, 0, true},   {"1001", false, 0, true},  {"x", false, 0, true}};
  for (const auto& c : cases) {
    core.Device().SetPolling(false, 1000);
    host.ClearPrompts();
    host.SetText(kFrequencyList, c.text);
    core.OnClick(kFrequencySet);
    EXPECT_EQ(host.Prompts().size(), c.refused ? 1u : 0u) << c.text;
    EXPECT_EQ(state.pollingActive.load(), c.polling) << c.text;
    if (!c.refused) {
      EXPECT_EQ(state.pollPeriodMs.load(), c.periodMs) << c.text;
    }
  }
  link.writes.clear();
  state.outputMode = OutputMode::Auto;  // auto output with nothing selected: no code 0xFF
  host.Select(kFrequencyList, -1);
  core.OnClick(kFrequencySet);
  EXPECT_TRUE(link.writes.empty());
  EXPECT_EQ(host.Prompts().size(), 2u);
}

TEST_F(DeviceSettingsTest, ASecondAcknowledgementFindsNothingPendingAndOnlyShowsTheBox) {
  host.SetText(kNewAddressBox, "7");
  core.OnClick(kAddressSet);
  Receive(HexBytes("68 04 00 8F 93"));
  EXPECT_EQ(state.deviceAddress.load(), 7);
  EXPECT_EQ(host.Text(kAddrBox), "7");
  EXPECT_EQ(ini.ReadString("ADDR"), "7");
  Receive(HexBytes("68 04 07 8F 9A"));
  EXPECT_EQ(state.deviceAddress.load(), 7);
  EXPECT_EQ(PromptCount("Successful Operation!!"), 2);
}

TEST_F(DeviceSettingsTest, ThePendingCommandIsRepeatedWithItsOwnValue) {
  host.SetText(kNewAddressBox, "7");
  core.OnClick(kAddressSet);
  // A setting that is not awaited stages another value; the pending address keeps its own.
  state.pendingValue = 4;
  link.writes.clear();
  state.rxState = RxState::Idle;
  state.pollingActive = true;
  core.Poller().PollOnce();
  EXPECT_EQ(WritesHex(), std::vector<std::string>{"68 05 00 0F 07 1B"});
}

TEST_F(DeviceSettingsTest, TheProbeDetectsAutoOutputFromUnaskedFrames) {
  core.Device().ClosePort();
  core.OnClick(kOpenClose);
  EXPECT_EQ(WritesHex().back(), "68 04 00 07 0B");  // the declination query
  for (int i = 0; i < 3; ++i) Receive(HexBytes("68 0D 00 84 00 10 00 01 80 05 03 59 99 1C"));
  loop.RunFor(Ms(500));
  EXPECT_EQ(host.Selected(kOutputModeList), 1);
  EXPECT_EQ(host.Text(kOutputModeLabel), "Auto-output:");
  EXPECT_FALSE(state.pollingActive);
  EXPECT_EQ(ini.ReadInt("COM", 0), 3);
}

TEST_F(DeviceSettingsTest, TheProbeStartsPollingWhenTheModuleAnswers) {
  core.Device().ClosePort();
  core.OnClick(kOpenClose);
  Receive(HexBytes("68 06 00 87 10 57 F4"));  // declination -5.7
  EXPECT_EQ(host.Text(kDeclinationValue), "-5.70°");
  loop.RunFor(Ms(500));
  EXPECT_EQ(host.Text(kOutputModeLabel), "Answer-output:");
  EXPECT_TRUE(state.pollingActive);
  EXPECT_EQ(state.pollPeriodMs.load(), 100);
}

TEST_F(DeviceSettingsTest, ARateTickSoonAfterOpenCountsOnAndShowsFramesPerSecondCounted) {
  // The window paces the rate tick on whole seconds, so its first may come at any time after
  // Open; here it ticks every 100 ms from Open.
  host.StartTimer(TIMER_RATE, 100);
  const std::string shown = host.Text(1027);
  for (int i = 0; i < 6; ++i) Receive(HexBytes("68 0D 00 84 00 10 00 01 80 05 03 59 99 1C"));
  loop.RunFor(Ms(400));  // under half a second counted: nothing shown yet
  EXPECT_EQ(host.Text(1027), shown);
  loop.RunFor(Ms(100));  // six frames in half a second
  EXPECT_EQ(host.Text(1027), "12HZ");
}

TEST_F(DeviceSettingsTest, TimersShowRateLampDialAndTraffic) {
  for (int i = 0; i < 12; ++i) Receive(HexBytes("68 0D 00 84 00 10 00 01 80 05 03 59 99 1C"));
  loop.RunFor(Ms(1000));
  EXPECT_EQ(host.Text(1027), "12HZ");
  EXPECT_EQ(view.heading, 359.99);
  EXPECT_NE(host.Text(kTrafficBox).find("Rx: 68 0d 00 84"), std::string::npos);
  loop.RunFor(Ms(1000));
  EXPECT_EQ(host.Text(1027), "0HZ");
  // Closing keeps the rate timer running; the dial timer stops.
  core.OnClick(kOpenClose);
  EXPECT_TRUE(host.IsTimerRunning(TIMER_RATE));
  EXPECT_FALSE(host.IsTimerRunning(TIMER_DIAL));
  EXPECT_EQ(host.Text(kOpenClose), "Open");
}

TEST_F(DeviceSettingsTest, ASetThatGetsNoAnswerIsToldOnceInTheWindowsLanguage) {
  for (const auto& [language, text] :
       {std::pair{Language::English, "The module did not answer: set the declination."},
        std::pair{Language::Chinese, "模块没有应答：设置磁偏角。"}}) {
    state.languageIndex = language;
    host.ClearPrompts();
    host.SetText(kDeclinationBox, "7.5");
    core.OnClick(kDeclinationSet);
    PollFor(Ms(2900));
    EXPECT_TRUE(host.Prompts().empty());
    PollFor(Ms(3000));
    EXPECT_EQ(PromptCount(text), 1);
    EXPECT_EQ(host.Prompts().size(), 1u);
    EXPECT_EQ(host.Text(kDeclinationValue).find("7.5"), std::string::npos);  // not taken
  }
}

TEST_F(DeviceSettingsTest, ABadAddressInTheAddrBoxIsRefusedAndTheAddressKept) {
  state.deviceAddress = 5;
  host.SetText(kAddrBox, "300");
  core.OnClick(kStartStop);
  EXPECT_EQ(state.deviceAddress.load(), 5);
  EXPECT_FALSE(state.pollingActive);
  EXPECT_TRUE(link.writes.empty());
  EXPECT_EQ(host.Prompts().size(), 1u);
}

TEST_F(DeviceSettingsTest, AFailedOpenSaysWhyAndChangesNothing) {
  core.Device().ClosePort();
  link.openSucceeds = false;
  core.OnClick(kOpenClose);
  EXPECT_FALSE(state.portOpen);
  ASSERT_FALSE(host.Prompts().empty());
  EXPECT_EQ(host.Prompts().back().text, "Serial port open failed\nCOM3: no such device.");
}

}  // namespace
}  // namespace orvane::test
