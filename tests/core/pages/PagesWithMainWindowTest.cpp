// The pages against the main window's real logic: what they report is recorded and
// repeated by the polling thread, and what they do not await leaves the pending command.

#include "core/window/MainWindowFixture.h"
#include "core/pages/CalDlgLogic.h"
#include "core/pages/PageIds.h"
#include "core/pages/ShowDataLogic.h"
#include "core/pages/Vnx660Logic.h"

namespace orvane::test {
namespace {

// Runs the pages on the main window's own page operations, so a page's sends go through the same
// send path as the main window's and meet its pending command.
class PagesWithMainWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    // Sets up and opens the port before any case runs, so the clicks below reach the link.
    Initialise(1);
    OpenPort();
  }
  /// One round of the polling thread with the send path free.
  std::vector<std::string> PollOnce() {
    // Clears the writes first, so only the bytes of this one round are returned.
    link.writes.clear();
    // Marks the receiver idle and polling active, so the poller is free to send this round.
    state.rxState = RxState::Idle;
    state.pollingActive = true;
    core.Poller().PollOnce();
    return WritesHex();
  }

  CHeadlessControlHost pageHost{loop};
  // The context takes core.PageOps() rather than separate operations, so the pages share the main
  // window's pending-command state.
  PageContext pageCtx{state, state, core.PageOps(), pageHost, strings};
};

TEST_F(PagesWithMainWindowTest, SettingsThatAreNotAwaitedLeaveAPendingAddressWithItsValue) {
  host.SetText(mainwnd::kNewAddressBox, "7");
  core.OnClick(mainwnd::kAddressSet);
  // Snapshot of the main window's pending SetAddress, compared after each page action below.
  const PendingCommand before = state.pending.load();
  ASSERT_EQ(before.kind, CommandKind::SetAddress);
  // Clears the address write, so only what the page sends is checked next.
  link.writes.clear();

  state.deviceModel = 5;
  CShowDataLogic standard{pageCtx};
  standard.Initialise();
  pageHost.Select(showdata::kThresholdList, 4);
  standard.OnClick(showdata::kThresholdSet);
  EXPECT_EQ(WritesHex(), std::vector<std::string>{"68 05 00 50 04 59"});
  // The unawaited threshold went out once and did not replace the pending address.
  EXPECT_EQ(state.pending.load(), before);
  // The poll repeats the pending command, not the page's threshold.
  EXPECT_EQ(PollOnce(), std::vector<std::string>{"68 05 00 0F 07 1B"});

  CHeadlessControlHost samplingHost{loop};
  // Each page gets its own host, so its control ids and selections stay separate from the other
  // pages'.
  CCalDlgLogic sampling{PageContext{state, state, core.PageOps(), samplingHost, strings}};
  sampling.Initialise();
  samplingHost.Select(caldlg::kCalModeList, 1);
  sampling.OnClick(caldlg::kCalModeSet);
  sampling.OnClick(caldlg::kSample);
  EXPECT_EQ(state.pending.load(), before);

  CHeadlessControlHost vnxHost{loop};
  CVNX660Logic vnx{PageContext{state, state, core.PageOps(), vnxHost, strings}};
  vnx.Initialise();
  vnxHost.Select(vnx660::kWorkModeList, 2);
  vnx.OnClick(vnx660::kWorkModeSet);
  vnxHost.SetText(vnx660::kThresholdBox, "44");
  vnx.OnClick(vnx660::kThresholdSet);
  EXPECT_EQ(state.pending.load(), before);
  EXPECT_EQ(PollOnce(), std::vector<std::string>{"68 05 00 0F 07 1B"});
}

TEST_F(PagesWithMainWindowTest, AnAwaitedSettingIsRepeatedWithItsValueAndItsStartAcknowledged) {
  state.deviceModel = 5;
  CShowDataLogic page{pageCtx};
  page.Initialise();
  pageHost.Select(showdata::kInstallList, 1);
  page.OnClick(showdata::kInstallSet);
  EXPECT_EQ(PollOnce(), std::vector<std::string>{"68 05 00 2A 01 30"});

  page.SelectCalMode(2);
  // Cal is awaited, so it becomes the pending command and the next poll repeats it.
  page.OnClick(showdata::kCal);
  EXPECT_EQ(PollOnce(), std::vector<std::string>{"68 04 00 43 47"});
  // Feeding the module's reply acknowledges the pending start, which yields one countdown entry
  // and returns the pending state to 0.
  Receive(HexBytes("68 04 00 C3 C7"));
  EXPECT_EQ(view.countdowns, std::vector<bool>{false});
  EXPECT_EQ(state.pending.load().state, 0);
}

}  // namespace
}  // namespace orvane::test
