// The VNX660 page: its buttons, the refused threshold texts, the module state label and
// the countdown.

#include "core/pages/PageFixture.h"
#include "core/pages/PageIds.h"
#include "core/pages/Vnx660Logic.h"
#include "core/protocol/Frame68.h"

namespace orvane::test {
namespace {

using namespace pageids;
using namespace vnx660;
constexpr auto k68 = ProtocolKind::Frame68;
constexpr auto kText = ProtocolKind::Text;

class Vnx660Test : public PageFixture {
 protected:
  Vnx660Test() {
    // Every case runs as model 13; the frame protocol is only the starting point, and the cases
    // switch it.
    Use(13, k68);
    page.Initialise();
  }
  CVNX660Logic page{ctx};
};

TEST_F(Vnx660Test, EachButtonSendsItsCommandAndReportsItsKind) {
  struct Case {
    const char* what;
    ProtocolKind protocol;
    int workMode;
    int button;
    std::vector<std::string> expected;
  };
  // The work mode setting is not awaited, so its rows have no Kind; in the text protocol it sends
  // nothing at all.
  const Case cases[] = {
      {"work mode 2, not awaited", k68, 2, kWorkModeSet, {Frame(0x10, {2})}},
      {"work mode 0", k68, 0, kWorkModeSet, {Frame(0x10, {0})}},
      {"work mode, text", kText, 1, kWorkModeSet, {}},
      {"Get", k68, 0, kDeclinationGet, {Frame(0x07), Kind(2)}},
      {"Start", k68, 0, kStart, {Frame(0x41), Kind(3)}},
      {"Start, text", kText, 0, kStart, {Text("#F33.4=0"), Kind(3)}},
      {"Save", k68, 0, kSave, {Frame(0x51), Kind(5)}},
      {"Save, text", kText, 0, kSave, {Text("#F2FE.2=1"), Kind(5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(13, c.protocol);
    host.Select(kWorkModeList, c.workMode);
    // A bar at 9 makes it visible that Start resets the bar to 0.
    host.SetPos(kCalProgress, 9);
    sent.clear();
    Click(page, c.button);
    EXPECT_EQ(sent, c.expected);
    if (c.button == kStart) {
      EXPECT_EQ(host.Pos(kCalProgress), 0);
    }
  }
}

TEST_F(Vnx660Test, AThresholdFrom0To255IsSentTruncatedAnythingElseIsRefused) {
  struct Case {
    const char* text;
    int byte;  // -1: refused
  };
  const Case cases[] = {
      {"12.7", 12}, {"0", 0}, {"255", 255}, {" 7 ", 7}, {"1e2", 100}, {"254.9999", 254},
      {"", -1}, {"abc", -1}, {"300", -1}, {"256", -1}, {"-1", -1}, {"-0.5", -1}, {"12abc", -1},
      {"nan", -1}, {"inf", -1}, {"255.5", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    host.SetText(kThresholdBox, c.text);
    host.ClearPrompts();
    sent.clear();
    Click(page, kThresholdSet);
    if (c.byte < 0) {
      EXPECT_TRUE(sent.empty());
      ASSERT_EQ(host.Prompts().size(), 1u);
      EXPECT_EQ(host.Prompts()[0].text, "The threshold must be a number from 0 to 255.");
    } else {
      EXPECT_EQ(sent, std::vector<std::string>{Frame(0x50, {static_cast<std::uint8_t>(c.byte)})});
      EXPECT_TRUE(host.Prompts().empty());
    }
  }
  // The page's string table is English, yet the refusal comes in Chinese: the prompt follows
  // state.languageIndex at click time.
  state.languageIndex = Language::Chinese;
  host.SetText(kThresholdBox, "300");
  host.ClearPrompts();
  page.OnClick(kThresholdSet);
  ASSERT_EQ(host.Prompts().size(), 1u);
  EXPECT_EQ(host.Prompts()[0].text, "门限必须是0到255之间的数。");
}

TEST_F(Vnx660Test, TheStateLabelShowsWorkModeAndGyroscope) {
  struct Case {
    std::uint8_t status;
    const char* shown;
  };
  const Case cases[] = {
      {0x00, "Only compass mode , gyro is not out of range."},
      {0x0A, "Integrated & anti-interference mode , gyro is out of range."},
      {0x06, "- mode , gyro is not out of range."},
      {0x05, "Integration & no interference mode , gyro is not out of range."},
  };
  // The refresh runs every 250 ms; each case swaps the decoded status and waits one period for the
  // label to change.
  page.StartRefresh();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    state.attitudeStatus = DecodeAttitudeStatus(c.status);
    loop.RunFor(Ms(250));
    EXPECT_EQ(host.Text(kStateLabel), c.shown);
  }
}

TEST_F(Vnx660Test, TheStateLabelInChinese) {
  CStringTable chinese{Language::Chinese};
  CHeadlessControlHost chineseHost{loop};
  CVNX660Logic chinesePage{PageContext{state, state, ops, chineseHost, chinese}};
  chinesePage.Initialise();
  // Calls the refresh handler directly, without a running timer; the default status gives the
  // compass-only label.
  chinesePage.OnTimer(TIMER_REFRESH);
  EXPECT_EQ(chineseHost.Text(kStateLabel), "仅罗盘模式, 陀螺未超量程");
}

TEST_F(Vnx660Test, TwoCalibrationsEndWithTheSameCompletionTip) {
  EXPECT_TRUE(host.IsChecked(kRadioHorizontal));
  EXPECT_EQ(host.Items(kWorkModeList).size(), 3u);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Start resets the bar, and StartCountdown stands in for the acknowledgement that begins the
    // count.
    page.OnClick(kStart);
    page.StartCountdown();
    // 40 s gives 40 counting ticks: the tip reads "41s" and the bar is full.
    loop.RunFor(Ms(40'000));
    EXPECT_EQ(host.Text(kCalTip), "Tip: Calibrating...   41s");
    EXPECT_EQ(host.Pos(kCalProgress), 40);
    loop.RunFor(Ms(1000));
    EXPECT_EQ(host.Text(kCalTip), "Tip: Horizontal mode calibration is satisfied !");
    // TipText() returns the same text that the host's tip control shows.
    EXPECT_EQ(page.TipText(), host.Text(kCalTip));
    EXPECT_FALSE(host.IsTimerRunning(TIMER_CAL_COUNTDOWN));
  }
}

}  // namespace
}  // namespace orvane::test
