// The spool of records the database has not taken: lines appended by several processes at
// once, taken out by a push, and none lost on the way.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <set>

#include "core/store/RecordSpool.h"
#include "support/TempRoot.h"

namespace orvane::store {
namespace {

namespace fs = std::filesystem;

class RecordSpoolTest : public ::testing::Test {
 protected:
  test::TempRoot root;
  fs::path records = root.Path() / "records";
  CRecordSpool spool{records};

  void SetUp() override { fs::create_directories(records); }
  std::vector<std::string> Lines() { return spool.Lines().value_or(std::vector<std::string>{"unreadable"}); }
};

TEST_F(RecordSpoolTest, ALineNamesItsRecordRelativeToTheFolderWhenItLiesInside) {
  ASSERT_TRUE(spool.Append(records / "SN-1" / "a.json")) << spool.Error();
  ASSERT_TRUE(spool.Append(root.Path() / "elsewhere" / ".." / "b.json")) << spool.Error();
  ASSERT_TRUE(spool.Append(records / "SN-1" / "a.json"));  // pushed twice, listed once
  const std::vector<std::string> expected = {"SN-1/a.json", (root.Path() / "b.json").string()};
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(spool.RecordOf(expected[0]), records / "SN-1" / "a.json");
  EXPECT_EQ(spool.RecordOf(expected[1]), root.Path() / "b.json");

  EXPECT_FALSE(spool.Append(records / "two\nlines.json"));
  EXPECT_EQ(Lines(), expected);
}

TEST_F(RecordSpoolTest, APushTakesOutWhatItStoredAndKeepsWhatCameMeanwhile) {
  ASSERT_TRUE(spool.Append(records / "a.json"));
  ASSERT_TRUE(spool.Append(records / "b.json"));
  const auto seen = Lines();
  ASSERT_TRUE(spool.Append(records / "c.json"));  // while the push stores a and b
  ASSERT_TRUE(spool.Remove({seen.begin(), seen.end()})) << spool.Error();
  EXPECT_EQ(Lines(), std::vector<std::string>{"c.json"});
  ASSERT_TRUE(spool.Remove({"c.json"}));
  EXPECT_FALSE(fs::exists(spool.File()));
  EXPECT_EQ(Lines(), std::vector<std::string>{});
}

TEST_F(RecordSpoolTest, ALineCutShortByACrashDoesNotSwallowTheNext) {
  std::ofstream(spool.File()) << "a.json\nb.js";
  ASSERT_TRUE(spool.Append(records / "c.json"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a.json", "b.js", "c.json"}));
}

TEST_F(RecordSpoolTest, AFullDiskLeavesTheSpoolAsItWas) {
  ASSERT_TRUE(spool.Append(records / "a.json"));
  const auto size = fs::file_size(spool.File());
  const pid_t child = ::fork();
  if (child == 0) {
    // Room for a few bytes more only: the line is written in part, then EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(size + 4), static_cast<rlim_t>(size + 4)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    CRecordSpool full(records);
    ::_exit(full.Append(records / "a-long-name-that-does-not-fit.json") ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the append claimed success";
  EXPECT_EQ(fs::file_size(spool.File()), size);
  ASSERT_TRUE(spool.Append(records / "b.json"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a.json", "b.json"}));
}

TEST_F(RecordSpoolTest, FourProcessesAppendingWhilePushesTakeLinesOutLoseNone) {
  constexpr int kProcesses = 4, kEach = 150;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    if (child == 0) {
      CRecordSpool mine(records);
      bool ok = true;
      for (int i = 0; i < kEach; ++i)
        ok = mine.Append(records / ("p" + std::to_string(p) + "-" + std::to_string(i) + ".json")) && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  // Meanwhile pushes take out what they saw, each time rewriting the spool.
  std::multiset<std::string> taken;
  auto push = [&] {
    const auto lines = spool.Lines();
    ASSERT_TRUE(lines) << spool.Error();
    ASSERT_TRUE(spool.Remove({lines->begin(), lines->end()})) << spool.Error();
    taken.insert(lines->begin(), lines->end());
  };
  int running = kProcesses;
  while (running > 0) {
    push();
    for (pid_t& child : children) {
      int status = 0;
      if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
        child = -1;
        --running;
      }
    }
  }
  push();
  std::set<std::string> expected;
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kEach; ++i) expected.insert("p" + std::to_string(p) + "-" + std::to_string(i) + ".json");
  EXPECT_EQ(taken.size(), expected.size());
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()), expected);
}

}  // namespace
}  // namespace orvane::store
