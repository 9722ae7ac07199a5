#pragma once
// The CSV recorder: collects one row per accepted reading on the UI thread and has a writer
// thread (one per recording run) append them to the file in blocks.
//
// Threads: every member function runs on the UI thread. The writer thread never touches a
// widget and never waits for the UI thread: what it has to tell (a failed write, a new file,
// its end) is posted to the UI loop. Stop does not wait for the disk: the run's last rows are
// handed to its writer, which reports when they are written; only Shutdown waits.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/protocol/ExchangeState.h"
#include "core/runtime/Clock.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/Prompt.h"
#include "core/settings/Language.h"
#include "core/record/RecordBuffers.h"
#include "core/record/RecordTarget.h"
#include "core/record/RecordWriter.h"

namespace orvane {

class CRecorder {
 public:
  using PromptHandler =
      std::function<void(const std::string& text, const std::string& caption, PromptIcon icon)>;

  /// Rows are made from `texts`, messages follow `language` (both read on the UI thread);
  /// `uiLoop` is the loop of the UI thread, writer reports are posted to it.
  CRecorder(const DisplayTexts& texts, const LanguageState& language, CClock& clock,
            CEventLoop& uiLoop, RecorderOptions options = {});
  /// Stops a running recording and waits until every collected row is written, without
  /// prompts: call Shutdown first while the window can still show them.
  ~CRecorder();
  CRecorder(const CRecorder&) = delete;
  CRecorder& operator=(const CRecorder&) = delete;

  /// Shows a message to the user (UI thread). Without a handler messages are dropped.
  void SetPromptHandler(PromptHandler handler) { prompt_ = std::move(handler); }
  /// Runs when a recording ended by itself (its folder could not be written), after
  /// IsRecording() turned false: the window puts "Start" back on its button.
  void SetStoppedHandler(std::function<void()> handler) { stopped_ = std::move(handler); }
  /// Runs when the rows of the recording go to another file than RecordFilePath() said
  /// (a roll-over, a name already taken, a file that refused): the path box follows.
  void SetFileHandler(std::function<void(const std::string&)> handler) {
    fileChanged_ = std::move(handler);
  }

  /// Called after each accepted reading, once the display texts hold it: appends
  /// "roll,pitch,yaw,H:M:S'ms " and CR LF, stamped with the local time. Does nothing while
  /// not recording.
  void AppendRecordRow();

  /// The folder and model name of the names made from now on (roll-overs included).
  void SetNaming(const std::string& dataFolder, const std::string& modelName);
  /// Whether Start makes a missing data folder (the installed program's default folder
  /// does not exist until the first recording). Off: a missing folder is the writer's
  /// "path invalid".
  void SetFolderCreation(bool create) { createFolder_ = create; }
  /// Makes a new RecordFilePath from the naming and the local time, and returns it. While
  /// recording, later blocks go to a new file of that name (without a header).
  std::string MakeRecordFileName();
  /// The file being written, the last one written, or the one the next recording would
  /// start with.
  std::string RecordFilePath() const;

  bool IsRecording() const { return current_ != nullptr; }
  /// 0 off, 1 or 2 while rows are collected (which buffer takes them).
  std::uint8_t RecordState() const { return current_ ? current_->buffers.RecordState() : 0; }
  /// Starts a recording run: creates its file at once (a new name, "_2", "_3" … when taken)
  /// and starts its writer. When the data folder cannot be made or the file cannot be
  /// created the user is told and nothing is recorded; returns false then.
  [[nodiscard]] bool Start();
  /// Ends the run: rows stop at once and the writer writes every row collected up to now
  /// (header included); returns without waiting for it. Rows that could not be written are
  /// reported when the writer has finished.
  void Stop();
  /// Waits until every stopped run has written its rows, and reports them.
  void WaitForWriters();
  /// For closing the window: Stop, then wait for every writer.
  void Shutdown();

  RecorderStats Stats() const { return counters_.Snapshot(); }

 private:
  struct Run {
    std::uint64_t id = 0;
    CRecordBuffers buffers;
    CRecordTarget target;
    std::unique_ptr<CRecordWriter> writer;
    std::thread thread;
  };

  void OnWriterEvent(std::uint64_t run, const CRecordWriter::Event& event);
  void EndRun(std::uint64_t run);
  void ReportOutcome(const CRecordWriter::Outcome& outcome);
  void Prompt(const std::string& text, PromptIcon icon);

  const DisplayTexts& texts_;
  const LanguageState& language_;
  CClock& clock_;
  CEventLoop& uiLoop_;
  const RecorderOptions options_;
  std::string folder_, modelName_;
  std::string path_;  // RecordFilePath when no run is current
  CRecorderCounters counters_;
  std::unique_ptr<Run> current_;
  std::vector<std::unique_ptr<Run>> stoppedRuns_;  // writing their last rows
  std::uint64_t lastRun_ = 0;  // numbers the runs, so a late report finds out whether it is stale
  bool createFolder_ = false;
  PromptHandler prompt_;
  std::function<void()> stopped_;
  std::function<void(const std::string&)> fileChanged_;
  // Posted reports hold a weak reference: they do nothing once the recorder is gone.
  std::shared_ptr<CRecorder*> self_;
};

}  // namespace orvane
