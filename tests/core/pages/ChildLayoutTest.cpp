// The proportional layout helper, run on a fake page, and the flicker-free text update.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "core/pages/ChildLayout.h"
#include "core/pages/SetTextIfChanged.h"

namespace orvane::test {
namespace {

// Stands in for a window. The client rect is the window's size placed at 0,0. Children are kept by
// id. Each MoveChildren call counts one batch and records the moved ids in order.
class FakePage final : public CLayoutWindow {
 public:
  LayoutRect WindowRect() const override { return window; }
  LayoutRect ClientRect() const override { return {0, 0, window.Width(), window.Height()}; }
  // An id absent from the map yields nullopt, which is how kMissing ends up not found.
  std::optional<LayoutRect> ChildRect(int id) const override {
    const auto it = children.find(id);
    if (it == children.end()) return std::nullopt;
    return it->second;
  }
  void MoveChildren(const std::vector<ChildMove>& moves) override {
    ++batches;
    for (const ChildMove& m : moves) {
      // A move gives x, y, width and height; it is stored as a left, top, right, bottom rect.
      children[m.id] = {m.x, m.y, m.x + m.width, m.y + m.height};
      moved.push_back(m.id);
    }
  }

  LayoutRect window{0, 0, 400, 200};
  std::map<int, LayoutRect> children;
  std::vector<int> moved;
  int batches = 0;
};

constexpr int kGroup = 1, kButton = 2, kFixed = 3, kMissing = 4;
// Per the tests, top-left-right keeps both edges fixed, so the width follows the page one for one.
// Top alone moves the control by half the width change. Top-left never moves.
constexpr int kStretch = LAYOUT_ANCHOR_TOP | LAYOUT_ANCHOR_LEFT | LAYOUT_ANCHOR_RIGHT;  // 0xD0
constexpr int kHalf = LAYOUT_ANCHOR_TOP;                                               // 0x10
constexpr int kStay = LAYOUT_ANCHOR_TOP | LAYOUT_ANCHOR_LEFT;                          // 0x50

class ChildLayoutTest : public ::testing::Test {
 protected:
  // kMissing is added to the layout but never given a child rect.
  ChildLayoutTest() {
    // The group box reaches the page's right edge, so attaching measures no margin.
    page.children = {{kGroup, {10, 5, 400, 100}}, {kButton, {100, 10, 150, 30}},
                     {kFixed, {20, 40, 60, 60}}};
    layout.AddItem(kGroup, kStretch);
    layout.AddItem(kButton, kHalf);
    layout.AddItem(kFixed, kStay);
    layout.AddItem(kMissing, kHalf);
  }
  // Applying the current window right after attaching sets the starting size, so Resize measures
  // from 400x200. Clearing moved leaves only later moves visible.
  void Attach() {
    layout.Attach(&page);
    layout.Apply(page.window);
    page.moved.clear();
  }
  // Keeps the left and top edges and changes only the size.
  void Resize(int width, int height) {
    page.window.right = page.window.left + width;
    page.window.bottom = page.window.top + height;
    layout.Apply(page.window);
  }

  FakePage page;
  CChildLayout layout;
};

TEST_F(ChildLayoutTest, HalfPixelMovesAccumulateAndAreTruncatedWhenMoving) {
  Attach();
  struct Step {
    int width;
    int buttonLeft;
    int groupRight;
  };
  // +7 moves the button by 3.5 (shown at 103), +1 by 0.5 more: 4 pixels in all, not 3.
  // Shrinking by 7 puts it at 100.5, shown at 100.
  const Step steps[] = {{407, 103, 407}, {408, 104, 408}, {401, 100, 401}, {400, 100, 400}};
  // Steps run in order, each measured from the layout's running position. At 407 the button's left
  // is 103.5, shown as 103; at 408 it is 104; at 401 it is 100.5, shown as 100.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.width);
    Resize(s.width, 200);
    EXPECT_EQ(page.children[kButton].left, s.buttonLeft);
    EXPECT_EQ(page.children[kButton].Width(), 50);
    EXPECT_EQ(page.children[kGroup].left, 10);
    EXPECT_EQ(page.children[kGroup].right, s.groupRight);
    EXPECT_EQ(page.children[kFixed], (LayoutRect{20, 40, 60, 60}));
  }
  // Item(1) is the button, the second item added. Its stored left is back to exactly 100.0, so the
  // fractions were kept and not lost to truncation.
  EXPECT_EQ(layout.Item(1).left, 100.0);
}

TEST_F(ChildLayoutTest, APureMoveMovesNothingAndHeightChangesMoveNoTopAnchoredControl) {
  Attach();
  // Same size at a new place: Change is nonzero, but no control moves.
  page.window = {50, 70, 450, 270};
  layout.Apply(page.window);
  EXPECT_NE(layout.Change(), 0);
  EXPECT_TRUE(page.moved.empty());
  // The window keeps left 50 and top 70 and grows to a height of 350, so Dy is 150. Every item is
  // top-anchored and none stretches vertically, so nothing moves.
  Resize(400, 350);
  EXPECT_EQ(layout.Dy(), 150);
  EXPECT_TRUE(page.moved.empty());
}

TEST_F(ChildLayoutTest, AMissingIdIsSkippedAndA0x50ControlNeverMoves) {
  Attach();
  // kFixed (0x50) is absent from moved. kMissing is item 3 and was never found.
  Resize(500, 300);
  EXPECT_EQ(page.batches, 1);  // one batch for all controls
  EXPECT_EQ(page.moved, (std::vector<int>{kGroup, kButton}));
  EXPECT_FALSE(layout.Item(3).found);
}

TEST_F(ChildLayoutTest, AttachMeasuresTheContentSoTheFirstApplyFillsTheMargin) {
  // The widest control ends 20 pixels right of the group box; the page is wider still.
  page.window = {300, 200, 800, 500};
  page.children = {{kGroup, {10, 5, 300, 100}}, {kButton, {280, 10, 320, 30}},
                   {kFixed, {20, 40, 60, 60}}};
  layout.Attach(&page);
  // Window left and top are 300 and 200. The rightmost control ends at 320, so right is 300 + 320
  // = 620; the lowest ends at 100, so bottom is 200 + 100 = 300.
  EXPECT_EQ(layout.RefRect(), (LayoutRect{300, 200, 620, 300}));
  layout.Apply(page.window);  // screen coordinates: 180 pixels of margin
  // The window is 800 wide, so the margin is 800 - 620 = 180. The group's right becomes 300 + 180
  // = 480, and the half-anchored button moves 90, from 280 to 370.
  EXPECT_EQ(page.children[kGroup], (LayoutRect{10, 5, 480, 100}));
  EXPECT_EQ(page.children[kButton].left, 370);
  // Later resizes arrive in client coordinates; only the differences count.
  layout.Apply(LayoutRect{0, 0, 530, 300});
  // Width 530 against the previous 500 is +30: the group's right is 510, and the button moves 15,
  // to 385.
  EXPECT_EQ(page.children[kGroup], (LayoutRect{10, 5, 510, 100}));  // still 20 from the right
  EXPECT_EQ(page.children[kButton].left, 385);
}

TEST(ChildLayout, The257thItemIsIgnored) {
  CChildLayout layout;
  // The capacity is 256 items; the 257th call returns false and leaves the count and the last id
  // alone.
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(layout.AddItem(i, kHalf));
  EXPECT_FALSE(layout.AddItem(256, kHalf));
  EXPECT_EQ(layout.Count(), 256);
  EXPECT_EQ(layout.Item(255).id, 255);
}

TEST(ChildLayout, BeforeAttachApplyOnlyRecordsAndANullWindowForgetsTheItems) {
  CChildLayout layout;
  layout.AddItem(1, kHalf);
  // No window is attached, so Apply only records the rect; Dx then reports 100.
  layout.Apply(LayoutRect{0, 0, 100, 100});
  layout.Apply();  // no window yet: nothing to measure
  EXPECT_FALSE(layout.IsAttached());
  EXPECT_EQ(layout.Dx(), 100);
  // Attaching a null window forgets all items and leaves the layout unattached.
  layout.Attach(nullptr);
  EXPECT_EQ(layout.Count(), 0);
  EXPECT_FALSE(layout.IsAttached());
}

// Every CControlHost member is mocked, so a StrictMock fails on any call the test does not expect.
class MockHost : public CControlHost {
 public:
  MOCK_METHOD(std::string, Text, (int), (const, override));
  MOCK_METHOD(void, SetText, (int, std::string_view), (override));
  MOCK_METHOD(void, AppendText, (int, std::string_view), (override));
  MOCK_METHOD(int, Selected, (int), (const, override));
  MOCK_METHOD(void, Select, (int, int), (override));
  MOCK_METHOD(int, AddItem, (int, std::string_view), (override));
  MOCK_METHOD(void, Clear, (int), (override));
  MOCK_METHOD(int, ItemCount, (int), (const, override));
  MOCK_METHOD(void, SetItemTip, (int, int, std::string_view), (override));
  MOCK_METHOD(void, Show, (int, bool), (override));
  MOCK_METHOD(bool, IsShown, (int), (const, override));
  MOCK_METHOD(void, Enable, (int, bool), (override));
  MOCK_METHOD(bool, IsEnabled, (int), (const, override));
  MOCK_METHOD(void, Check, (int, bool), (override));
  MOCK_METHOD(bool, IsChecked, (int), (const, override));
  MOCK_METHOD(void, SetRange, (int, int, int), (override));
  MOCK_METHOD(void, SetPos, (int, int), (override));
  MOCK_METHOD(int, Pos, (int), (const, override));
  MOCK_METHOD(void, StartTimer, (int, int), (override));
  MOCK_METHOD(void, StartPacedTimer, (int, int), (override));
  MOCK_METHOD(void, StopTimer, (int), (override));
  MOCK_METHOD(bool, IsTimerRunning, (int), (const, override));
  MOCK_METHOD(void, Prompt, (std::string_view, std::string_view, PromptIcon), (override));
  MOCK_METHOD(bool, Ask, (std::string_view, std::string_view), (override));
  MOCK_METHOD(std::optional<std::string>, ChooseFolder, (std::string_view), (override));
  MOCK_METHOD(void, OpenUrl, (std::string_view), (override));
  MOCK_METHOD(bool, IsUiThread, (), (const, override));
};

TEST(SetTextIfChanged, SetsOnlyATextThatDiffers) {
  using ::testing::Return;
  ::testing::StrictMock<MockHost> host;
  // Text is read once for each call. SetText is allowed only for the differing value: an equal
  // text returns false and sets nothing, while a new one is set and returns true.
  EXPECT_CALL(host, Text(1035)).WillOnce(Return("1.50°")).WillOnce(Return("1.50°"));
  EXPECT_CALL(host, SetText(1035, std::string_view("1.51°"))).Times(1);
  EXPECT_FALSE(SetTextIfChanged(host, 1035, "1.50°"));
  EXPECT_TRUE(SetTextIfChanged(host, 1035, "1.51°"));
}

}  // namespace
}  // namespace orvane::test
