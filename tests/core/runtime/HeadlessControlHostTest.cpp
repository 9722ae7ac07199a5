/*
 * Tests the headless control host, which keeps controls in memory. Its lists hold items and a
 * selection the way combo boxes do, its timers run on the loop it is given, and its prompts are
 * kept in order and passed to a handler. Each test drives it on a manual clock, so timer ticks
 * fall exactly where RunFor reaches.
 */
#include <gtest/gtest.h>

#include "core/runtime/HeadlessControlHost.h"

namespace orvane {
namespace {

TEST(HeadlessControlHost, ListsBehaveLikeComboBoxes) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  CHeadlessControlHost host(loop);
  // AddItem returns the index of the new item, counting from 0.
  EXPECT_EQ(host.AddItem(1015, "0"), 0);
  EXPECT_EQ(host.AddItem(1015, "20"), 1);
  host.Select(1015, 1);
  EXPECT_EQ(host.Selected(1015), 1);
  EXPECT_EQ(host.Text(1015), "20");
  host.Select(1015, 7);  // beyond the list: nothing selected
  EXPECT_EQ(host.Selected(1015), -1);
  EXPECT_EQ(host.Text(1015), "");
}

TEST(HeadlessControlHost, TimersTickOnTheLoopUntilStoppedOrDestroyed) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  std::vector<int> ticks;
  {
    CHeadlessControlHost host(loop);
    host.SetTimerHandler([&](int id) { ticks.push_back(id); });
    host.StartTimer(2, 1000);
    // A 1000 ms timer run for 2000 ms ticks twice: once at 1000 and once at 2000.
    loop.RunFor(Ms(2000));
    EXPECT_TRUE(host.IsTimerRunning(2));
  }
  loop.RunFor(Ms(2000));  // a destroyed host's timers are gone
  EXPECT_EQ(ticks, (std::vector<int>{2, 2}));
}

TEST(HeadlessControlHost, PromptsAreRecordedAndForwarded) {
  CManualClock clock;
  CCoreEventLoop loop(clock);
  CHeadlessControlHost host(loop);
  std::string seen;
  // The handler receives each prompt as it is recorded.
  host.SetPromptHandler([&](const auto& p) { seen = p.caption + ": " + p.text; });
  host.Prompt("Successful Operation!!", "Message", PromptIcon::None);
  ASSERT_EQ(host.Prompts().size(), 1u);
  EXPECT_EQ(seen, "Message: Successful Operation!!");
}

}  // namespace
}  // namespace orvane
