// What the window says about the reading it shows: live or not, the models the dropped
// frames fit, and one no-answer notice at a time.

#include <gtest/gtest.h>

#include "core/window/LiveClock.h"
#include "core/window/ModelHint.h"
#include "core/window/NoticeGate.h"

namespace orvane {
namespace {

using std::chrono::milliseconds;

// Readings every `gap` from 0 to `last`, then the clock read at `at`.
struct PaceCase {
  const char* what;
  OutputMode mode;
  Ms pollPeriod;
  Ms gap;
  Ms at;  // after the last reading
  bool live;
};

TEST(LiveClock, ThreePeriodsOfTheModulesOwnPaceAtLeastASecond) {
  const PaceCase cases[] = {
      {"answer 10 Hz, 0.9 s quiet", OutputMode::Answer, Ms(100), Ms(100), Ms(900), true},
      {"answer 10 Hz, 1.1 s quiet", OutputMode::Answer, Ms(100), Ms(100), Ms(1100), false},
      {"answer 1 Hz polling, 2.9 s quiet", OutputMode::Answer, Ms(1000), Ms(1000), Ms(2900), true},
      {"answer 1 Hz polling, 3.1 s quiet", OutputMode::Answer, Ms(1000), Ms(1000), Ms(3100), false},
      // A slow answerer sets the pace, not the polling period it cannot keep.
      {"answer, replies every 0.6 s", OutputMode::Answer, Ms(100), Ms(600), Ms(1700), true},
      // Auto output: the stream's own pace, whatever the frequency list says.
      {"auto 1 Hz, list says 50 Hz, 2.9 s quiet", OutputMode::Auto, Ms(20), Ms(1000), Ms(2900), true},
      {"auto 1 Hz, 3.1 s quiet", OutputMode::Auto, Ms(20), Ms(1000), Ms(3100), false},
      {"auto 50 Hz, 0.9 s quiet", OutputMode::Auto, Ms(20), Ms(20), Ms(900), true},
      {"auto 50 Hz, 1.1 s quiet", OutputMode::Auto, Ms(20), Ms(20), Ms(1100), false},
  };
  for (const PaceCase& c : cases) {
    CLiveClock clock;
    clock.Opened(Ms(0));
    Ms t{0};
    for (int i = 0; i < 6; ++i, t += c.gap) clock.ReadingAt(t);
    const Ms last = t - c.gap;
    EXPECT_EQ(clock.IsLive(last + c.at, c.mode, c.pollPeriod), c.live) << c.what;
    EXPECT_EQ(clock.Silence(last + c.at), c.at) << c.what;
  }
}

TEST(LiveClock, NotLiveBeforeTheFirstReadingAndAtOnceWhenStopped) {
  CLiveClock clock;
  EXPECT_FALSE(clock.IsLive(Ms(0), OutputMode::Answer, Ms(100)));
  EXPECT_EQ(clock.Silence(Ms(0)), std::nullopt);
  clock.Opened(Ms(1000));
  EXPECT_FALSE(clock.IsLive(Ms(1000), OutputMode::Answer, Ms(100)));
  EXPECT_EQ(clock.Silence(Ms(5000)), Ms(4000));  // counted from the opening
  clock.ReadingAt(Ms(5000));
  EXPECT_TRUE(clock.IsLive(Ms(5010), OutputMode::Answer, Ms(100)));
  clock.Stopped();  // Close or a pulled adapter: no waiting for the threshold
  EXPECT_FALSE(clock.IsLive(Ms(5010), OutputMode::Answer, Ms(100)));
  EXPECT_EQ(clock.Silence(Ms(5010)), std::nullopt);
  clock.ReadingAt(Ms(5020));  // a chunk still on its way changes nothing
  EXPECT_FALSE(clock.IsLive(Ms(5020), OutputMode::Answer, Ms(100)));
  // Opened again, the gaps of the last connection are forgotten: one reading of a stream
  // says nothing of its pace yet, so a second is assumed.
  clock.Opened(Ms(60000));
  clock.ReadingAt(Ms(60000));
  EXPECT_TRUE(clock.IsLive(Ms(62900), OutputMode::Auto, Ms(20)));
  EXPECT_FALSE(clock.IsLive(Ms(63100), OutputMode::Auto, Ms(20)));
}

TEST(LiveClock, NoDataTextInBothLanguages) {
  const struct {
    Ms silence;
    const char* english;
    const char* chinese;
  } cases[] = {{Ms(4999), "No data for 4 s", "4 秒无数据"},
               {Ms(99000), "No data for 99 s", "99 秒无数据"},
               {Ms(100000), "No data for 1 min", "1 分钟无数据"},
               {Ms(6000000), "No data for 1 h", "1 小时无数据"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NoDataText(c.silence, Language::English), c.english);
    EXPECT_EQ(NoDataText(c.silence, Language::Chinese), c.chinese);
  }
}

TEST(ModelHint, NamesTheModelsAfterAFewFramesWithNoReadingBetween) {
  CModelHint hint;
  hint.Update(0, 0, 0);
  hint.Update(2, 14, 0);
  EXPECT_EQ(hint.Text(Language::English), std::nullopt);
  hint.Update(3, 14, 0);
  EXPECT_EQ(hint.Text(Language::English),
            "Frames look like VNX440_445, VNX450_455 or VNX660_665: check the model");
  EXPECT_EQ(hint.Text(Language::Chinese),
            "数据帧像是 VNX440_445、VNX450_455或VNX660_665 的：请检查型号");
  // A reading of ours: the frames before it no longer speak against the model.
  hint.Update(4, 14, 1);
  EXPECT_EQ(hint.Text(Language::English), std::nullopt);
  hint.Update(6, 14, 1);
  EXPECT_EQ(hint.Text(Language::English), std::nullopt);
  hint.Update(7, 14, 1);
  EXPECT_NE(hint.Text(Language::English), std::nullopt);
  hint.Reset();
  EXPECT_EQ(hint.Text(Language::English), std::nullopt);
}

TEST(ModelHint, ManyCandidatesAreCutShort) {
  EXPECT_EQ(ModelHintText(13, Language::English), "Frames look like TRX110, TRX120 …: check the model");
  EXPECT_EQ(ModelHintText(13, Language::Chinese), "数据帧像是 TRX110、TRX120等 的：请检查型号");
}

TEST(NoticeGate, OneNoAnswerNoticeAtATimeAndNoSuccessOverIt) {
  CNoticeGate gate;
  EXPECT_EQ(gate.NoAnswer("A"), CNoticeGate::Action::Show);
  const int first = gate.Opened(CommandKind::SetFrequency, "A");
  EXPECT_EQ(gate.NoAnswer("A"), CNoticeGate::Action::Drop);
  EXPECT_EQ(gate.Success(CommandKind::SetFrequency), CNoticeGate::Action::Drop);
  EXPECT_EQ(gate.Success(CommandKind::SetAddress), CNoticeGate::Action::Show);
  // A late acknowledgement of a command given up on completes nothing: no box over it.
  EXPECT_EQ(gate.Success(CommandKind::None), CNoticeGate::Action::Drop);
  EXPECT_EQ(gate.NoAnswer("B"), CNoticeGate::Action::Replace);
  EXPECT_EQ(gate.OpenText(), "A");
  const int second = gate.Opened(CommandKind::SetAddress, "B");
  gate.Closed(first);  // the replaced box returns after its successor opened
  EXPECT_EQ(gate.OpenText(), "B");
  gate.Closed(second);
  EXPECT_EQ(gate.OpenText(), "");
  EXPECT_EQ(gate.NoAnswer("A"), CNoticeGate::Action::Show);
  EXPECT_EQ(gate.Success(CommandKind::SetFrequency), CNoticeGate::Action::Show);
  // One success box at a time: a second one would say the same.
  gate.SuccessOpened();
  EXPECT_EQ(gate.Success(CommandKind::SetAddress), CNoticeGate::Action::Drop);
  gate.SuccessClosed();
  EXPECT_EQ(gate.Success(CommandKind::SetAddress), CNoticeGate::Action::Show);
}

}  // namespace
}  // namespace orvane
