// The sampling calibration page: what each button sends in each protocol and which kind it
// reports, and what the refresh shows of the results the main window writes.

#include "core/pages/PageFixture.h"
#include "core/pages/CalDlgLogic.h"
#include "core/pages/PageIds.h"

namespace orvane::test {
namespace {

using namespace pageids;
using namespace caldlg;
constexpr auto k68 = ProtocolKind::Frame68;
constexpr auto kText = ProtocolKind::Text;

class CalDlgTest : public PageFixture {
 protected:
  CalDlgTest() { page.Initialise(); }
  CCalDlgLogic page{ctx};
};

TEST_F(CalDlgTest, EachButtonSendsItsCommandAndReportsItsKind) {
  struct Case {
    const char* what;
    ProtocolKind protocol;
    int list, index;  // a list selection made first (0: none)
    int button;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Get", k68, 0, 0, kDeclinationGet, {Frame(0x07), Kind(2)}},
      // These models speak the 68 protocol only; in the text protocol a button does what it
      // does on the other pages: nothing (and nothing waits) where nothing can be sent.
      {"Get, text", kText, 0, 0, kDeclinationGet, {}},
      {"install Set vertical", k68, kInstallList, 1, kInstallSet, {Frame(0x2A, {1}), Kind(12)}},
      {"install Set, text", kText, kInstallList, 1, kInstallSet, {Text("$PSILSET,S,2"), Kind(12)}},
      {"install Get", k68, 0, 0, kInstallGet, {Frame(0x41), Kind(11)}},
      {"install Get, text", kText, 0, 0, kInstallGet, {Frame(0x41), Kind(11)}},
      // Not awaited: sent once, whatever the protocol, no kind.
      {"calibration mode Manual", k68, kCalModeList, 0, kCalModeSet, {Frame(0x43)}},
      {"calibration mode Auto", k68, kCalModeList, 1, kCalModeSet, {Frame(0x44)}},
      {"calibration mode Auto, text", kText, kCalModeList, 1, kCalModeSet, {Frame(0x44)}},
      {"Sample", k68, 0, 0, kSample, {Frame(0x45)}},
      {"Sample, text", kText, 0, 0, kSample, {Frame(0x45)}},
      {"Start", k68, 0, 0, kStart, {Frame(0x08), Kind(3)}},
      {"Start, text", kText, 0, 0, kStart, {Text("#F33.4=0"), Kind(3)}},
      {"Stop", k68, 0, 0, kStop, {Frame(0x09), Kind(4)}},
      {"Stop, text", kText, 0, 0, kStop, {}},
      {"Save", k68, 0, 0, kSave, {Frame(0x0A), Kind(5)}},
      {"Save, text", kText, 0, 0, kSave, {Text("#F2FE.2=1"), Kind(5)}},
  };
  for (DeviceModel model = 8; model <= 12; ++model) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(model));
      Use(model, c.protocol);
      if (c.list) host.Select(c.list, c.index);
      sent.clear();
      Click(page, c.button);
      EXPECT_EQ(sent, c.expected);
    }
  }
}

TEST_F(CalDlgTest, ListsStartInOrderWithTheReadbackEmpty) {
  EXPECT_EQ(host.Items(kInstallList), (std::vector<std::string>{"Horizontol", "Vertical"}));
  EXPECT_EQ(host.Items(kInstallReadback), (std::vector<std::string>{"Horizontol", "Vertical"}));
  EXPECT_EQ(host.Items(kCalModeList), (std::vector<std::string>{"Manual", "Auto"}));
  EXPECT_EQ(host.Selected(kInstallList), 0);
  EXPECT_EQ(host.Selected(kInstallReadback), -1);
  EXPECT_EQ(host.Selected(kCalModeList), 0);
  page.SelectInstallReadback(1);
  EXPECT_EQ(host.Text(kInstallReadback), "Vertical");
  page.SelectInstallReadback(0);
  EXPECT_EQ(host.Text(kInstallReadback), "Horizontol");
}

TEST_F(CalDlgTest, EveryTimerMessageRefreshesTheResultsWithTheirSigns) {
  page.OnTimer(7);
  EXPECT_EQ(host.Text(kSampleValue), "0");
  EXPECT_EQ(host.Text(kXValue), "0%");
  EXPECT_EQ(host.Text(kZValue), "0%");
  EXPECT_EQ(host.Text(kRollValue), "0.000°");

  page.SetCalibrationResults(87, 92, 45);
  page.SetSampleText("12");
  state.displayTexts.declination = "-5.70";
  EXPECT_EQ(host.Text(kXValue), "0%");  // shown at the next refresh
  page.StartRefresh();
  loop.RunFor(Ms(250));
  EXPECT_EQ(host.Text(kSampleValue), "12");
  EXPECT_EQ(host.Text(kXValue), "87%");
  EXPECT_EQ(host.Text(kYValue), "92%");
  EXPECT_EQ(host.Text(kZValue), "45%");
  EXPECT_EQ(host.Text(kDeclinationValue), "-5.70°");
}

// A click the full queue cannot take is refused out loud, in the window's language.
TEST_F(CalDlgTest, AClickMeetingAFullQueueSaysSo) {
  device.SetPolling(true, 100);  // the thread is not started: the clicks wait for replies
  Click(page, kSample);
  while (!device.QueueFull()) Click(page, kSample);
  host.ClearPrompts();
  Click(page, kStart);
  ASSERT_EQ(host.Prompts().size(), 1u);
  EXPECT_NE(host.Prompts()[0].text.find("Too many commands are waiting"), std::string::npos);
}

}  // namespace
}  // namespace orvane::test
