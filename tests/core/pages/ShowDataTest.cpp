// The standard settings page: what each button sends in each protocol and which kind it
// reports, the per-model controls, the calibration countdown and the refresh.

#include <algorithm>
#include <functional>
#include <thread>

#include "core/device/RefusalMessage.h"
#include "core/device/SendPath.h"
#include "core/pages/PageFixture.h"
#include "core/pages/PageIds.h"
#include "core/pages/ShowDataLogic.h"
#include "core/runtime/UiThreadCheck.h"

namespace orvane::test {
namespace {

using namespace pageids;
using namespace showdata;
constexpr auto k68 = ProtocolKind::Frame68;
constexpr auto kText = ProtocolKind::Text;

// Page on the plain device fixture; the constructor fills the page's lists, then sets the host to
// answer yes.
class ShowDataTest : public PageFixture {
 protected:
  ShowDataTest() {
    page.Initialise();
    host.SetAskAnswer(true);  // the user confirms what erases the module's state
  }

  /// Runs the countdown timer for `ticks` ticks.
  void Tick(int ticks) { loop.RunFor(Ms(1000 * ticks)); }

  CShowDataLogic page{ctx};
};

TEST_F(ShowDataTest, DefaultAndClearAskFirstAndNoSendsNothing) {
  for (const auto& [button, question] :
       {std::pair{kDefault, "Restore the module's factory settings?"},
        std::pair{kClear, "Clear the module's calibration?"}}) {
    for (const bool yes : {false, true}) {
      host.SetAskAnswer(yes);
      sent.clear();
      const std::size_t asked = host.Questions().size();
      Click(page, button);
      ASSERT_EQ(host.Questions().size(), asked + 1);
      // rfind(question, 0) is 0 only when the asked text begins with the question, so a longer
      // question with extra detail still passes.
      EXPECT_EQ(host.Questions().back().rfind(question, 0), 0u) << host.Questions().back();
      // An answer of no leaves nothing sent; an answer of yes sends the command.
      EXPECT_EQ(sent.empty(), !yes) << question;
    }
  }
  // With nothing to send there is nothing to ask: the text protocol has neither command.
  Use(0, ProtocolKind::Text);
  // Counts the questions so far; with no command in the text protocol, the click must add none.
  const std::size_t asked = host.Questions().size();
  Click(page, kDefault);
  EXPECT_EQ(host.Questions().size(), asked);
}

TEST_F(ShowDataTest, EachButtonSendsItsCommandAndReportsItsKind) {
  struct Case {
    const char* what;
    DeviceModel model;
    ProtocolKind protocol;
    // Prepares the page or host before the click, such as a list choice or a calibration mode.
    std::function<void(CShowDataLogic&, CHeadlessControlHost&)> setup;
    int button;
    std::vector<std::string> expected;
  };
  const auto none = [](CShowDataLogic&, CHeadlessControlHost&) {};
  const auto mode = [](int m) { return [m](CShowDataLogic& p, CHeadlessControlHost&) { p.SelectCalMode(m); }; };
  const auto list = [](int id, int index) {
    return [id, index](CShowDataLogic&, CHeadlessControlHost& h) { h.Select(id, index); };
  };
  // Each row gives model, protocol, preparation, button and the exact sends. Frame rows have Kind
  // only when a reply is awaited, and an empty vector means nothing went out.
  const Case cases[] = {
      {"Get", 5, k68, none, kDeclinationGet, {Frame(0x07), Kind(2)}},
      // Nothing to send in the text protocol: nothing waits either.
      {"Get, text", 5, kText, none, kDeclinationGet, {}},
      // Not awaited: sent once, no kind.
      {"threshold, fifth entry", 5, k68, list(kThresholdList, 4), kThresholdSet, {Frame(0x50, {4})}},
      {"threshold, text", 5, kText, list(kThresholdList, 4), kThresholdSet, {}},
      {"install vertical", 5, k68, list(kInstallList, 1), kInstallSet, {Frame(0x2A, {1}), Kind(12)}},
      {"install horizontal", 7, k68, list(kInstallList, 0), kInstallSet, {Frame(0x2A, {0}), Kind(12)}},
      {"install vertical, text", 5, kText, list(kInstallList, 1), kInstallSet,
       {Text("$PSILSET,S,2"), Kind(12)}},
      {"install horizontal, text", 5, kText, list(kInstallList, 0), kInstallSet,
       {Text("$PSILSET,S,1"), Kind(12)}},
      {"Default", 6, k68, none, kDefault, {Frame(0x0E, {0xAA}), Kind(20)}},
      {"Default, text", 6, kText, none, kDefault, {}},
      {"Clear", 6, k68, none, kClear, {Frame(0x5A), Kind(10)}},
      {"Clear, text", 6, kText, none, kClear, {}},
      {"Cal downward", 5, k68, mode(2), kCal, {Frame(0x43), Kind(8)}},
      {"Cal downward, text", 5, kText, mode(2), kCal, {Text("#F33.4=2"), Kind(8)}},
      {"Save downward", 5, k68, mode(2), kSave, {Frame(0x53), Kind(9)}},
      {"Save downward, text", 5, kText, mode(2), kSave, {Text("#F2FE.2=3"), Kind(9)}},
      {"Cal upward", 5, k68, mode(1), kCal, {Frame(0x42), Kind(6)}},
      {"Save upward, text", 5, kText, mode(1), kSave, {Text("#F2FE.2=2"), Kind(7)}},
      {"Cal horizontal VNX510", 7, k68, mode(0), kCal, {Frame(0x08), Kind(3)}},
      {"Save horizontal VNX510", 7, k68, mode(0), kSave, {Frame(0x0A), Kind(5)}},
      {"Cal horizontal VNX450_455", 6, k68, mode(0), kCal, {Frame(0x41), Kind(3)}},
      {"Save horizontal VNX450_455", 6, k68, mode(0), kSave, {Frame(0x51), Kind(5)}},
      {"Cal horizontal TRX110, text", 0, kText, mode(0), kCal, {Text("#F33.4=0"), Kind(3)}},
      {"Save horizontal TRX110, text", 0, kText, mode(0), kSave, {Text("#F2FE.2=1"), Kind(5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Switches model and protocol per case, so the rows need no fixed order.
    Use(c.model, c.protocol);
    c.setup(page, host);
    // Cleared after setup, so anything the preparation itself sent is not counted.
    sent.clear();
    Click(page, c.button);
    EXPECT_EQ(sent, c.expected);
  }
  // The template checksums as the module knows them.
  EXPECT_EQ(Text("$PSILSET,S,2"), "$PSILSET,S,2*25\r\n");
  EXPECT_EQ(Text("$PSILSET,S,1"), "$PSILSET,S,1*26\r\n");
}

TEST_F(ShowDataTest, TextInstallModeSendsTheFollowUpHalfASecondLaterWithoutBlocking) {
  Use(5, kText);
  host.Select(kInstallList, 1);
  Click(page, kInstallSet);
  // The handler returned at once; the follow-up waits on a one-shot timer.
  EXPECT_EQ(sent, (std::vector<std::string>{Text("$PSILSET,S,2"), Kind(12)}));
  // At 499 ms the one-shot timer has not fired, so there are still only the command and its kind.
  RunFor(Ms(499));
  EXPECT_EQ(sent.size(), 2u);
  RunFor(Ms(1));
  // At 500 ms the follow-up goes out as the third send.
  EXPECT_EQ(sent, (std::vector<std::string>{Text("$PSILSET,S,2"), Kind(12), Text("#F33.6=1")}));
  EXPECT_EQ(Text("#F33.6=1"), "#F33.6=1*52\r\n");
  // Unacknowledged, it is repeated each second with its follow-up until it ends after 3 s.
  RunFor(Ms(2500));
  EXPECT_EQ(std::count(sent.begin(), sent.end(), Text("$PSILSET,S,2")), 3);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), Text("#F33.6=1")), 3);
  RunFor(Ms(3000));
  // After the wait ends no more goes out: three commands, three follow-ups and the one Kind make
  // 7.
  EXPECT_EQ(sent.size(), 7u);
  EXPECT_FALSE(device.IsFollowUpDue());
}

TEST_F(ShowDataTest, InitialisationFillsTheListsInOrder) {
  EXPECT_EQ(host.Items(kThresholdList).size(), 10u);
  // Ten threshold entries are listed in order, and the box shows the default entry rather than the
  // first.
  EXPECT_EQ(host.Items(kThresholdList)[0], "0.44*0.99~0.44/0.9");
  EXPECT_EQ(host.Items(kThresholdList)[9], "0.44/3.5~ 0.44*3.5");
  EXPECT_EQ(host.Text(kThresholdList), "0.44/1.4~ 0.44*1.4");
  EXPECT_EQ(host.Items(kInstallList), (std::vector<std::string>{"Horizontol", "Vertical"}));
  EXPECT_EQ(host.Selected(kInstallList), 0);
  EXPECT_TRUE(host.IsChecked(kRadioHorizontal));
  // The progress range of 40 matches the 40 counting ticks of the countdown.
  EXPECT_EQ(host.State(kCalProgress).rangeHigh, 40);
  EXPECT_EQ(host.Pos(kCalProgress), 0);
}

TEST_F(ShowDataTest, ApplyModelShowsOnlyTheModelsControls) {
  // The six model-dependent controls; every case checks each of them as either shown or hidden.
  const std::vector<int> six{kThresholdSet, kInstallSet, kRadioUpward, kRadioDownward, kDefault, kClear};
  struct Case {
    DeviceModel model;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {0, {}}, {4, {}}, {5, six}, {6, six}, {7, {kInstallSet, kRadioUpward, kDefault}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // Moves off the defaults first, so the test sees ApplyModel reset the radio, the tip and the
    // bar.
    page.SelectCalMode(2);
    host.SetPos(kCalProgress, 17);
    page.ApplyModel(c.model);
    for (int id : six) {
      const bool expected = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
      EXPECT_EQ(host.IsShown(id), expected) << id;
    }
    EXPECT_TRUE(host.IsChecked(kRadioHorizontal));
    EXPECT_FALSE(host.IsChecked(kRadioDownward));
    EXPECT_EQ(page.Position(), CalPosition::Horizontal);
    EXPECT_EQ(host.Text(kCalTip), "Tip: Preparing Horizontal mode calibration");
    EXPECT_EQ(host.Pos(kCalProgress), 0);
  }
}

// Two runs confirm that a finished countdown resets its tick counter, so a second calibration
// counts from the start again.
TEST_F(ShowDataTest, CountdownCountsFortyTicksThenShowsTheCompletionTipOnce) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    page.SelectCalMode(0);
    page.StartCountdown();
    for (int t = 1; t <= 40; ++t) {
      Tick(1);
      // After tick t the tip shows t + 1 seconds and the bar shows t: tick 1 gives "2s" and bar 1,
      // and tick 40 gives "41s" and bar 40.
      ASSERT_EQ(host.Text(kCalTip), "Tip: Calibrating...   " + std::to_string(t + 1) + "s");
      ASSERT_EQ(host.Pos(kCalProgress), t);
    }
    EXPECT_TRUE(host.IsTimerRunning(TIMER_CAL_COUNTDOWN));
    // The 41st tick shows the completion tip, stops the timer and leaves the bar at 40.
    Tick(1);
    EXPECT_FALSE(host.IsTimerRunning(TIMER_CAL_COUNTDOWN));
    EXPECT_EQ(host.Text(kCalTip), "Tip: Horizontal mode calibration is satisfied !");
    EXPECT_EQ(host.Pos(kCalProgress), 40);
    // Completion sets the next tick back to 1, ready for the next run.
    EXPECT_EQ(page.Countdown().NextTick(), 1);
  }
}

TEST_F(ShowDataTest, CountdownCompletionTipInChinese) {
  CStringTable chinese{Language::Chinese};
  CHeadlessControlHost chineseHost{loop};
  CShowDataLogic chinesePage{PageContext{state, state, ops, chineseHost, chinese}};
  chinesePage.Initialise();
  chinesePage.SelectCalMode(1);
  chinesePage.StartCountdown();
  // 40 counting ticks plus the completing 41st, in the mode chosen by index 1.
  Tick(41);
  EXPECT_EQ(chineseHost.Text(kCalTip), "提示：垂直向上校准满足要求");
}

TEST_F(ShowDataTest, ARadioChangeDuringTheCountdownResetsBarAndTipAndEndsWithTheNewMode) {
  page.SelectCalMode(0);
  page.StartCountdown();
  Tick(10);
  EXPECT_EQ(host.Pos(kCalProgress), 10);
  // Changing the mode mid-count resets the bar and the tip but not the tick number.
  page.SelectCalMode(2);
  EXPECT_EQ(host.Pos(kCalProgress), 0);
  EXPECT_EQ(host.Text(kCalTip), "Tip: Preparing Vertical downward mode calibration");
  Tick(1);  // the count goes on from its tick
  // The next tick is the 11th overall, so the tip reads 12 s while the bar restarts at 1.
  EXPECT_EQ(host.Text(kCalTip), "Tip: Calibrating...   12s");
  EXPECT_EQ(host.Pos(kCalProgress), 1);
  Tick(30);  // ticks 12 … 40 count, the 41st completes
  EXPECT_EQ(host.Pos(kCalProgress), 30);
  EXPECT_EQ(host.Text(kCalTip), "Tip: Vertical downward mode calibration is satisfied !");
  EXPECT_FALSE(host.IsTimerRunning(TIMER_CAL_COUNTDOWN));
}

TEST_F(ShowDataTest, ANewAcknowledgementRestartsThePeriodButNotTheCount) {
  // After 5 ticks the tip reads "6s"; a second start 600 ms later restarts the one-second period
  // but keeps the count.
  page.StartCountdown();
  Tick(5);
  loop.RunFor(Ms(600));
  page.StartCountdown();
  // 999 ms after the restart the 6th tick has not come, although 1.6 s have passed since the 5th.
  loop.RunFor(Ms(999));
  EXPECT_EQ(host.Text(kCalTip), "Tip: Calibrating...   6s");
  loop.RunFor(Ms(1));
  // The 6th tick lands a full second after the restart and shows "7s".
  EXPECT_EQ(host.Text(kCalTip), "Tip: Calibrating...   7s");
}

TEST_F(ShowDataTest, RefreshShowsTheDisplayTextsWithTheDegreeSign) {
  state.displayTexts = {"1.50", "-2.25", "359.99", "-5.70"};
  // One refresh period of 250 ms copies each display text into its box with a degree sign added.
  page.StartRefresh();
  loop.RunFor(Ms(250));
  EXPECT_EQ(host.Text(kRollValue), "1.50°");
  EXPECT_EQ(host.Text(kPitchValue), "-2.25°");
  EXPECT_EQ(host.Text(kYawValue), "359.99°");
  EXPECT_EQ(host.Text(kDeclinationValue), "-5.70°");
  // Stopping the refresh kills its timer, so later ticks leave the boxes alone.
  page.StopRefresh();
  EXPECT_FALSE(host.IsTimerRunning(TIMER_REFRESH));
}

TEST_F(ShowDataTest, AClickThatFindsTheClickQueueFullIsToldNotDroppedSilently) {
  // With a reply awaited, the first click is held and the later clicks fill the queue.
  device.SetPolling(true, 100);  // a reply is awaited: clicks queue behind the first
  // kClickQueueSize + 1 clicks fill the queue exactly, with no prompt.
  for (std::size_t i = 0; i <= CSendPath::kClickQueueSize; ++i) Click(page, kThresholdSet);
  EXPECT_TRUE(host.Prompts().empty());
  // One more click is refused as Busy, and the user sees the refusal message.
  Click(page, kCal);
  ASSERT_EQ(host.Prompts().size(), 1u);
  EXPECT_EQ(host.Prompts()[0].text, RefusalMessageOf(Refusal::Busy, Language::English).text);
}

using ShowDataThreadDeathTest = ShowDataTest;

TEST_F(ShowDataThreadDeathTest, AClickOrTickFromAnotherThreadAborts) {
  // Without the UI-thread check no abort happens, so the case is skipped.
  if (!kChecksUiThread) GTEST_SKIP() << "a release build checks nothing";
  // The "threadsafe" style re-runs the program for each death check, which is needed because the
  // statement spawns a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([&] { page.OnClick(kCal); }).join(),
               "CShowDataLogic::OnClick.*called off the UI thread");
  EXPECT_DEATH(std::thread([&] { page.OnTimer(TIMER_REFRESH); }).join(),
               "CShowDataLogic::OnTimer.*called off the UI thread");
}

}  // namespace
}  // namespace orvane::test
