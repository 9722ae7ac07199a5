// The recorder on a manual clock: the writer is a real thread, but time only moves when the
// test says so, so block timing, roll-over and Browse are checked exactly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "core/record/RecordTestSupport.h"
#include "support/TempRoot.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/HeadlessControlHost.h"
#include "core/settings/StringTable.h"
#include "core/window/MainWindowIds.h"
#include "core/window/RecordControls.h"
#include "core/record/Recorder.h"

namespace orvane {
namespace {

using test::CsvFiles;
using test::ExpectedRow;
using test::ReadFile;
using test::WaitFor;

// Builds a CRecorder and its CRecordControls over one AppState, a manual clock, an event loop and
// a headless control host. The local clock starts at 9:05:03.042, so first file names end in
// 090503, and English prompts are expected unless a test changes the language.
class RecorderTest : public ::testing::Test {
 protected:
  // With no argument, the options keep the recorder's defaults. The roll-over fixture passes its
  // own values.
  explicit RecorderTest(RecorderOptions options = {}) : options_(options) {
    state_.dataFolder = (root_.Path() / "data").string();
    state_.languageIndex = Language::English;
    clock_.SetLocal(start_);
  }

  // controls_ is built on *recorder_. Tests that change options_ therefore reset controls_ first,
  // then recorder_, and call Make again.
  void Make() {
    recorder_.emplace(state_.displayTexts, state_, clock_, loop_, options_);
    controls_.emplace(*recorder_, host_, state_, strings_,
                      [this](const std::string& path) { savedPaths_.push_back(path); });
    // Fills the path box, so Path() already names a file before any Start.
    controls_->ShowNewFileName();
  }
  void SetUp() override { Make(); }
  void TearDown() override {
    // Shuts the writer down before the fixture's members, the temp folder among them, are
    // destroyed.
    if (recorder_) recorder_->Shutdown();
  }

  /// One accepted reading: the display texts hold it, then the receive path calls the recorder.
  /// Returns its row.
  std::string Reading(int i) {
    // The texts are set first because the recorder reads state_.displayTexts, the reference it was
    // given at construction, when AppendRecordRow runs.
    state_.displayTexts = test::ReadingTexts(i);
    recorder_->AppendRecordRow();
    // The expected row uses the clock time at the call, so rows made at one clock time share a
    // single time text.
    return ExpectedRow(i, clock_.LocalNow());
  }
  std::string Readings(int from, int to) {
    std::string rows;
    for (int i = from; i < to; ++i) rows += Reading(i);
    return rows;
  }

  // Takes an absolute clock time in ms, not a step. The writer thread sees time move only here.
  void AdvanceTo(long ms) { clock_.AdvanceTo(Ms(ms)); }
  // Polled through Stats() because the writer thread updates these counts on its own schedule.
  bool WaitSwitches(std::uint64_t n) {
    return WaitFor([&] { return recorder_->Stats().switches >= n; });
  }
  bool WaitBlocks(std::uint64_t n) {
    return WaitFor([&] { return recorder_->Stats().blocksWritten >= n; });
  }
  void PumpUi() {
    // Runs queued UI work until none is left. Failure reports from the writer reach the window
    // only this way.
    while (loop_.PumpOnce()) {
    }
  }
  /// Stop, then wait until the writer has written the last rows (Stop itself does not wait).
  void StopAndSettle() {
    controls_->OnStartStop();
    recorder_->WaitForWriters();
  }
  std::string Path() const { return host_.Text(mainwnd::kRecordPathBox); }
  std::string Button() const { return host_.Text(mainwnd::kRecordStartStop); }

  const LocalTime start_{2021, 4, 16, 9, 5, 3, 42};
  RecorderOptions options_;
  test::TempRoot root_;
  CManualClock clock_;
  CCoreEventLoop loop_{clock_};
  AppState state_;
  CHeadlessControlHost host_{loop_};
  CStringTable strings_{Language::English};
  std::vector<std::string> savedPaths_;
  std::optional<CRecorder> recorder_;
  std::optional<CRecordControls> controls_;
};

TEST_F(RecorderTest, BlocksOfHeaderAndRowsArriveAbout5Point2SecondsApart) {
  const std::string path = (root_.Path() / "data" / "TRX110_20210416090503.csv").string();
  EXPECT_EQ(Path(), path);
  controls_->OnStartStop();
  EXPECT_EQ(Button(), "Stop");
  // The shown code moves RecordState from 1 to 2 at the first switch and back to 1 at the second,
  // and Stop sets it to 0.
  EXPECT_EQ(recorder_->RecordState(), 1);

  // The header goes into the first block, ahead of the first row.
  std::string blockA = std::string(kRecordHeader) + Reading(0);
  EXPECT_EQ(blockA, std::string(kRecordHeader) + "0.00,-2.50,359.99,9:5:3'42 \r\n");
  AdvanceTo(1500);
  blockA += Readings(1, 4);

  // The buffers switch at 4000 ms. The block holding rows 0 to 3 is written 1200 ms later, at
  // 5200.
  AdvanceTo(4000);
  ASSERT_TRUE(WaitSwitches(1));
  EXPECT_EQ(recorder_->RecordState(), 2);
  EXPECT_EQ(ReadFile(path), "") << "Start creates the file; the block waits 1200 ms after the switch";
  // Row 4 arrives after the switch, so it belongs to block B.
  std::string blockB = Reading(4);

  AdvanceTo(5200);
  ASSERT_TRUE(WaitBlocks(1));
  EXPECT_EQ(ReadFile(path), blockA);
  blockB += Readings(5, 9);

  // Switches come 5200 ms apart (4000, 9200), and each block is written 1200 ms after its switch
  // (5200, 10400).
  AdvanceTo(9200);
  ASSERT_TRUE(WaitSwitches(2));
  EXPECT_EQ(recorder_->RecordState(), 1);
  AdvanceTo(10400);
  ASSERT_TRUE(WaitBlocks(2));
  EXPECT_EQ(ReadFile(path), blockA + blockB);
  // A recording that writes normally shows no prompt.
  EXPECT_TRUE(host_.Prompts().empty());
}

TEST_F(RecorderTest, StopWritesEveryCollectedRowHeaderIncluded) {
  // A recording shorter than the first block, and one stopped between switch and write.
  controls_->OnStartStop();
  std::string expected = std::string(kRecordHeader) + Readings(0, 3);
  AdvanceTo(1000);
  expected += Readings(3, 5);
  // A Stop before the first switch still writes the header and all five rows.
  StopAndSettle();
  EXPECT_EQ(Button(), "Start");
  EXPECT_EQ(recorder_->RecordState(), 0);
  const auto files = CsvFiles(root_.Path() / "data");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadFile(files[0]), expected);

  Reading(99);  // not recording: no row
  AdvanceTo(3000);
  // The second run's switch comes 4000 ms after this Start, at 7000, which shows that timing
  // restarts with each Start.
  controls_->OnStartStop();
  const std::string second = recorder_->RecordFilePath();
  expected = std::string(kRecordHeader) + Readings(10, 12);
  AdvanceTo(7000);
  ASSERT_TRUE(WaitSwitches(1));
  expected += Readings(12, 14);  // into the other buffer, before the block is written
  StopAndSettle();
  EXPECT_EQ(ReadFile(second), expected);
  EXPECT_TRUE(host_.Prompts().empty());
}

// With no rows, the first block holds only the header. Later switches with nothing collected do
// not count, so switches stays 1 even at 20000 ms.
TEST_F(RecorderTest, ARecordingWithoutReadingsWritesItsHeaderAtTheFirstBlock) {
  controls_->OnStartStop();
  AdvanceTo(4000);
  ASSERT_TRUE(WaitSwitches(1));
  AdvanceTo(5200);
  ASSERT_TRUE(WaitBlocks(1));
  AdvanceTo(20000);
  StopAndSettle();
  EXPECT_EQ(ReadFile(recorder_->RecordFilePath()), kRecordHeader);
  EXPECT_EQ(recorder_->Stats().switches, 1u);
}

TEST_F(RecorderTest, RecordingsStartedInOneSecondNeverShareAFile) {
  // A file of the first name already holds another unit's rows.
  const auto taken = root_.Path() / "data" / "TRX110_20210416090503.csv";
  // A file of the first name already exists, so every run must pick a numbered name and leave it
  // untouched.
  std::filesystem::create_directories(taken.parent_path());
  { std::ofstream(taken, std::ios::binary) << "other unit\r\n"; }
  std::vector<std::string> expected, paths;
  for (int run = 0; run < 5; ++run) {
    controls_->OnStartStop();  // all in the same second; the last one's writer still busy
    paths.push_back(recorder_->RecordFilePath());
    EXPECT_EQ(Path(), paths.back());
    expected.push_back(std::string(kRecordHeader) + Readings(run * 10, run * 10 + 3));
    controls_->OnStartStop();
  }
  recorder_->WaitForWriters();
  EXPECT_EQ(ReadFile(taken), "other unit\r\n");
  for (int run = 0; run < 5; ++run) {
    // Suffixes start at _2, since the bare name is taken, and rise by one for each run in the same
    // second.
    const auto path = root_.Path() / "data" / ("TRX110_20210416090503_" + std::to_string(run + 2) + ".csv");
    EXPECT_EQ(paths[run], path.string());
    EXPECT_EQ(ReadFile(path), expected[run]);
  }
  // Six files in all: the foreign one and the five runs.
  EXPECT_EQ(CsvFiles(root_.Path() / "data").size(), 6u);
  EXPECT_EQ(recorder_->Stats().runningWriters, 0);
}

TEST_F(RecorderTest, NeitherRowsNorStopWaitForTheDisk) {
  // The flush of the first block hangs until the test lets it go.
  std::mutex mutex;
  std::condition_variable changed;
  bool inFlush = false, release = false;
  // The injected sync blocks inside the flush until release is set. This holds the writer
  // mid-write while the test goes on.
  options_.sync = [&](int fd) {
    std::unique_lock lock(mutex);
    inFlush = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    // Returns 0 on success or the errno from fdatasync.
    return ::fdatasync(fd) == 0 ? 0 : errno;
  };
  // Rebuilt in this order so that a new recorder is made from the changed options_.
  controls_.reset();
  recorder_.reset();
  Make();
  controls_->OnStartStop();
  std::string expected = std::string(kRecordHeader) + Readings(0, 3);
  AdvanceTo(4000);
  ASSERT_TRUE(WaitSwitches(1));
  AdvanceTo(5200);
  {
    std::unique_lock lock(mutex);
    // Waits up to 30 s until the writer thread is inside the flush of the first block.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return inFlush; }));
  }
  // The writer is inside the flush: rows still land and Stop returns.
  expected += Readings(3, 6);
  controls_->OnStartStop();
  EXPECT_EQ(Button(), "Start");
  // Stop has returned while the first flush is still open: no block counts as written and the
  // writer is still running.
  EXPECT_EQ(recorder_->Stats().blocksWritten, 0u);
  EXPECT_EQ(recorder_->Stats().runningWriters, 1);
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  recorder_->WaitForWriters();
  // After release, the file holds every row once, including the three collected while the flush
  // hung.
  EXPECT_EQ(ReadFile(recorder_->RecordFilePath()), expected);
  EXPECT_TRUE(host_.Prompts().empty());
}

TEST_F(RecorderTest, AFailedFlushTakesTheBlockBackAndWritesItOnceLater) {
  int flushes = 0;
  // The first flush fails with EIO, and later ones flush for real.
  options_.sync = [&](int fd) { return ++flushes == 1 ? EIO : (::fdatasync(fd) == 0 ? 0 : errno); };
  controls_.reset();
  recorder_.reset();
  Make();
  controls_->OnStartStop();
  const std::string path = recorder_->RecordFilePath();
  std::string expected = std::string(kRecordHeader) + Readings(0, 3);
  AdvanceTo(4000);
  ASSERT_TRUE(WaitSwitches(1));
  expected += Readings(3, 5);
  AdvanceTo(5200);
  ASSERT_TRUE(WaitFor([&] { return recorder_->Stats().writeFailures == 1; }));
  EXPECT_EQ(ReadFile(path), "") << "the block is taken back whole";
  // The failure prompt is queued for the UI thread, so it appears only after pumping.
  PumpUi();
  ASSERT_EQ(host_.Prompts().size(), 1u);
  EXPECT_TRUE(host_.Prompts()[0].text.starts_with("The recording could not be written to " + path));
  AdvanceTo(9200);
  ASSERT_TRUE(WaitSwitches(2));
  AdvanceTo(10400);
  ASSERT_TRUE(WaitBlocks(1));
  // At the next write, the failed block and the newer rows go out together, each row exactly once.
  EXPECT_EQ(ReadFile(path), expected);
  StopAndSettle();
  EXPECT_EQ(ReadFile(path), expected);
  // One failure gives one prompt, and Stop adds none.
  EXPECT_EQ(host_.Prompts().size(), 1u);
}

TEST_F(RecorderTest, BrowseWhileRecordingMovesLaterBlocksToTheNewFolderWithoutHeader) {
  const auto other = root_.Path() / "elsewhere";
  std::filesystem::create_directories(other);
  controls_->OnStartStop();
  const std::string first = recorder_->RecordFilePath();
  const std::string blockA = std::string(kRecordHeader) + Readings(0, 3);
  AdvanceTo(4000);
  ASSERT_TRUE(WaitSwitches(1));
  std::string blockB = Readings(3, 5);
  AdvanceTo(5200);
  ASSERT_TRUE(WaitBlocks(1));

  // The answer the headless host gives to the folder dialog that OnBrowse opens.
  host_.SetFolderAnswer(other.string());
  controls_->OnBrowse();
  EXPECT_EQ(state_.dataFolder, other.string());
  // The chosen folder is passed to the save callback given to the controls.
  EXPECT_EQ(savedPaths_, std::vector<std::string>{other.string()});
  const std::string moved = (other / "TRX110_20210416090508.csv").string();  // 9:05:03 + 5.2 s
  EXPECT_EQ(Path(), moved);
  EXPECT_EQ(recorder_->RecordFilePath(), moved);
  blockB += Readings(5, 7);

  AdvanceTo(9200);
  ASSERT_TRUE(WaitSwitches(2));
  AdvanceTo(10400);
  ASSERT_TRUE(WaitBlocks(2));
  EXPECT_EQ(ReadFile(first), blockA);
  // The block written at 5200 stays in the first file. All of block B, including rows collected
  // before Browse, goes to the new file with no header.
  EXPECT_EQ(ReadFile(moved), blockB);
}

TEST_F(RecorderTest, BrowseWhileRecordingToAFolderThatTakesNoFileKeepsTheRowsInTheOldFile) {
  controls_->OnStartStop();
  const std::string first = recorder_->RecordFilePath();
  const std::string rows = std::string(kRecordHeader) + Readings(0, 3);
  // The chosen folder does not exist, so no block can be written there.
  host_.SetFolderAnswer((root_.Path() / "missing").string());
  controls_->OnBrowse();
  AdvanceTo(4000);
  ASSERT_TRUE(WaitSwitches(1));
  AdvanceTo(5200);
  // The writer reports the failure through the UI queue after it has ended.
  ASSERT_TRUE(WaitFor([&] {
    PumpUi();
    // Pumping inside the wait lets the queued report end the recording, which makes IsRecording
    // false.
    return recorder_->Stats().runningWriters == 0 && !recorder_->IsRecording();
  }));
  EXPECT_EQ(Button(), "Start");
  ASSERT_EQ(host_.Prompts().size(), 1u);
  EXPECT_EQ(host_.Prompts()[0].text, "The path is invalid!!");
  // The rows collected before Browse ended up in the first file.
  EXPECT_EQ(ReadFile(first), rows);
}

TEST_F(RecorderTest, BrowseOpensAtTheFolderTheRecordingsGoTo) {
  const auto other = root_.Path() / "elsewhere";
  std::filesystem::create_directories(other);
  const std::string folder = state_.dataFolder;
  host_.SetFolderAnswer(other.string());
  controls_->OnBrowse();
  // The dialog opens at the current data folder. After the cancelled second browse, the start
  // folder shows that the first answer became the data folder.
  EXPECT_EQ(host_.FolderStart(), folder);
  host_.SetFolderAnswer(std::nullopt);
  controls_->OnBrowse();
  EXPECT_EQ(host_.FolderStart(), other.string());
}

TEST_F(RecorderTest, CancelledBrowseKeepsTheFolderButMakesANewFileName) {
  const std::string folder = state_.dataFolder;
  const std::string before = Path();
  AdvanceTo(2000);
  host_.SetFolderAnswer(std::nullopt);
  controls_->OnBrowse();
  EXPECT_EQ(state_.dataFolder, folder);
  EXPECT_TRUE(savedPaths_.empty());
  EXPECT_NE(Path(), before);
  // A cancelled browse still makes a new name from the clock: 9:05:03 plus 2 s gives 090505.
  EXPECT_EQ(Path(), folder + "/TRX110_20210416090505.csv");
}

TEST_F(RecorderTest, BackslashFolderFromTheSettingsAndHostileModelNameStayInTheFolder) {
  // Backslashes and a trailing separator, as a settings value might hold them. Normalisation must
  // turn this into root/data.
  state_.dataFolder = root_.Path().string() + "\\data\\";
  state_.modelName = "../../x/..";
  controls_->ShowNewFileName();
  // "../../x/.." sanitises to six underscores, x and three underscores, then the "_" separator,
  // which gives four underscores before the time.
  EXPECT_EQ(Path(), (root_.Path() / "data" / "______x____20210416090503.csv").string());
  controls_->OnStartStop();
  Reading(0);
  StopAndSettle();
  // Only one file exists, so the run stayed in the data folder.
  EXPECT_EQ(CsvFiles(root_.Path() / "data").size(), 1u);
}

TEST_F(RecorderTest, AFolderThatCannotTakeFilesIsFoundAtStart) {
  std::filesystem::create_directories(root_.Path() / "data");
  { std::ofstream(root_.Path() / "data" / "file-not-folder") << "x"; }
  const struct {
    Language language;
    std::string folder;
  } cases[] = {
      {Language::English, (root_.Path() / "missing").string()},
      {Language::Chinese, (root_.Path() / "data" / "file-not-folder").string()},
  };
  for (const auto& c : cases) {
    host_.ClearPrompts();
    state_.languageIndex = c.language;
    state_.dataFolder = c.folder;
    controls_->ShowNewFileName();
    controls_->OnStartStop();
    ASSERT_EQ(host_.Prompts().size(), 1u) << c.folder;
    EXPECT_EQ(host_.Prompts()[0].text, c.language == Language::English ? "The path is invalid!!" : "路径无效!!");
    EXPECT_FALSE(recorder_->IsRecording());
    EXPECT_EQ(recorder_->RecordState(), 0);
    EXPECT_NE(Button(), "Stop") << "the button stays Start";
    // Rows after a refused Start are not collected: peakQueuedBytes stays 0 even after 30 s of
    // clock time.
    Readings(0, 3);
    clock_.Advance(Ms(30000));
    PumpUi();
    EXPECT_EQ(recorder_->Stats().runningWriters, 0);
    EXPECT_EQ(recorder_->Stats().peakQueuedBytes, 0u) << "no row was collected";
    EXPECT_EQ(host_.Prompts().size(), 1u);
  }
  // Without folder creation, a refused Start leaves the missing folder uncreated.
  EXPECT_FALSE(std::filesystem::exists(root_.Path() / "missing"));
}

TEST_F(RecorderTest, AFolderThatGoesAwayEndsTheRecordingWithOneMessageAlsoWhenStoppedFirst) {
  for (bool stopFirst : {false, true}) {
    host_.ClearPrompts();
    const auto folder = root_.Path() / (stopFirst ? "b" : "a");
    std::filesystem::create_directories(folder);
    state_.dataFolder = folder.string();
    controls_->ShowNewFileName();
    controls_->OnStartStop();
    const Ms start = clock_.Now();
    // The folder goes away right after Start, before the first block is written.
    std::filesystem::remove_all(folder);
    Readings(0, 3);
    clock_.AdvanceTo(start + Ms(4000));
    ASSERT_TRUE(WaitFor([&] { return recorder_->RecordState() == 2; }));
    clock_.AdvanceTo(start + Ms(5200));
    // The writer ends the run at once: rows stop, then the window learns of it.
    ASSERT_TRUE(WaitFor([&] { return recorder_->Stats().runningWriters == 0; }));
    if (stopFirst) controls_->OnStartStop();  // the user clicks Stop before the report arrives
    PumpUi();
    EXPECT_FALSE(recorder_->IsRecording());
    EXPECT_EQ(Button(), "Start");
    // Both orders give exactly one prompt: a Stop before the report neither adds nor loses the
    // message.
    ASSERT_EQ(host_.Prompts().size(), 1u);
    EXPECT_EQ(host_.Prompts()[0].text, "The path is invalid!!");
    // Ending the run does not recreate the removed folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
}

TEST_F(RecorderTest, WithFolderCreationStartMakesTheFolderOrSaysWhichAndWhyNot) {
  // With folder creation on, Start makes the whole missing path, Documents included.
  recorder_->SetFolderCreation(true);
  state_.dataFolder = (root_.Path() / "home" / "Documents" / "Orvane").string();
  controls_->ShowNewFileName();
  controls_->OnStartStop();
  EXPECT_TRUE(recorder_->IsRecording());
  EXPECT_TRUE(std::filesystem::is_directory(state_.dataFolder));
  const std::string rows = std::string(kRecordHeader) + Readings(0, 2);
  controls_->OnStartStop();
  ASSERT_TRUE(WaitFor([&] { return recorder_->Stats().runningWriters == 0; }));
  EXPECT_EQ(ReadFile(recorder_->RecordFilePath()), rows);
  EXPECT_TRUE(host_.Prompts().empty());

  // A file where a folder should be: refused at Start, with the folder and the reason.
  { std::ofstream(root_.Path() / "blocked") << "x"; }
  // Its parent is a regular file, so the folder cannot be made and the error is not_a_directory.
  const std::string blocked = (root_.Path() / "blocked" / "Orvane").string();
  for (Language language : {Language::English, Language::Chinese}) {
    host_.ClearPrompts();
    state_.languageIndex = language;
    state_.dataFolder = blocked;
    controls_->ShowNewFileName();
    controls_->OnStartStop();
    EXPECT_FALSE(recorder_->IsRecording());
    EXPECT_EQ(recorder_->RecordState(), 0);
    EXPECT_EQ(Button(), "Start");
    ASSERT_EQ(host_.Prompts().size(), 1u);
    const std::string& text = host_.Prompts()[0].text;
    EXPECT_NE(text.find(blocked), std::string::npos) << text;
    // In both languages the prompt holds the folder and the system message for the error.
    EXPECT_NE(text.find(std::make_error_code(std::errc::not_a_directory).message()),
              std::string::npos) << text;
    EXPECT_EQ(host_.Prompts()[0].icon, PromptIcon::Warning);
  }
}

TEST_F(RecorderTest, AFileThatRefusesGoesOnInAFreshFileOfTheSameFolder) {
  controls_->OnStartStop();
  std::filesystem::remove(recorder_->RecordFilePath());
  // A folder now carries the file's name, so the first block cannot be written there.
  std::filesystem::create_directory(recorder_->RecordFilePath());  // a folder of the file's name
  const std::string rows = std::string(kRecordHeader) + Readings(0, 3);
  AdvanceTo(4000);
  ASSERT_TRUE(WaitSwitches(1));
  AdvanceTo(5200);
  ASSERT_TRUE(WaitBlocks(1));
  StopAndSettle();
  // The fresh name comes from the write at 5200 ms: 9:05:03.042 plus 5.2 s is 9:05:08, giving
  // 090508.
  const std::string fresh = (root_.Path() / "data" / "TRX110_20210416090508.csv").string();
  EXPECT_EQ(recorder_->RecordFilePath(), fresh);
  EXPECT_EQ(ReadFile(fresh), rows);
  EXPECT_TRUE(host_.Prompts().empty());
}

class RecorderRollOverTest : public RecorderTest {
 protected:
  // Passes 4000 ms and 1200 ms, the switch and write delays the other tests observe, with 100 as
  // the size limit.
  RecorderRollOverTest() : RecorderTest(RecorderOptions{Ms(4000), Ms(1200), 100, {}}) {}
};

TEST_F(RecorderRollOverTest, ABlockAfterTheSizeLimitGoesToANewFileWithoutHeader) {
  controls_->OnStartStop();
  const std::string first = recorder_->RecordFilePath();
  // The header and five rows pass 100 bytes, so the next block must start a new file.
  const std::string blockA = std::string(kRecordHeader) + Readings(0, 5);  // > 100 bytes
  ASSERT_GT(blockA.size(), 100u);
  AdvanceTo(4000);
  ASSERT_TRUE(WaitSwitches(1));
  const std::string blockB = Readings(5, 7);
  AdvanceTo(5200);
  ASSERT_TRUE(WaitBlocks(1));
  AdvanceTo(9200);
  ASSERT_TRUE(WaitSwitches(2));
  AdvanceTo(10400);
  ASSERT_TRUE(WaitBlocks(2));
  // Named from the second write at 10.4 s: 9:05:03.042 plus 10.4 s gives 090513.
  const std::string second = (root_.Path() / "data" / "TRX110_20210416090513.csv").string();
  EXPECT_EQ(ReadFile(first), blockA);
  EXPECT_EQ(ReadFile(second), blockB);
  EXPECT_EQ(recorder_->RecordFilePath(), second);
  PumpUi();
  // The path box learns of the new file through the UI queue, hence the pump first.
  EXPECT_EQ(Path(), second) << "the path box names the file the rows go to";
}

TEST_F(RecorderTest, RollOverAtTheTrueLimitOf40MiB) {
  // 40 MiB is 40 × 1024 × 1024 = 41,943,040 bytes.
  constexpr off_t kLimit = 41'943'040;
  controls_->OnStartStop();
  const std::string first = recorder_->RecordFilePath();
  Readings(0, 2);
  AdvanceTo(4000);
  ASSERT_TRUE(WaitSwitches(1));
  AdvanceTo(5200);
  ASSERT_TRUE(WaitBlocks(1));
  ASSERT_EQ(::truncate(first.c_str(), kLimit), 0);  // sparse: costs no disk

  // At the limit exactly the file still takes the block ...
  const std::string blockB = Readings(2, 4);
  AdvanceTo(9200);
  ASSERT_TRUE(WaitSwitches(2));
  AdvanceTo(10400);
  ASSERT_TRUE(WaitBlocks(2));
  // The size check lets the equal case through: the file at exactly 41,943,040 bytes takes block B
  // and grows past the limit.
  EXPECT_EQ(std::filesystem::file_size(first), kLimit + blockB.size());
  EXPECT_EQ(recorder_->RecordFilePath(), first);

  // ... above it the next block starts a new file.
  const std::string blockC = Readings(4, 6);
  AdvanceTo(14400);
  ASSERT_TRUE(WaitSwitches(3));
  AdvanceTo(15600);
  ASSERT_TRUE(WaitBlocks(3));
  // Named from the third write at 15.6 s: 9:05:03.042 plus 15.6 s gives 090518.
  const std::string second = (root_.Path() / "data" / "TRX110_20210416090518.csv").string();
  EXPECT_EQ(recorder_->RecordFilePath(), second);
  EXPECT_EQ(ReadFile(second), blockC);
  // The first file keeps its size, so block C went only to the new file.
  EXPECT_EQ(std::filesystem::file_size(first), kLimit + blockB.size());
}

}  // namespace
}  // namespace orvane
