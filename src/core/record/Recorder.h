#pragma once
// The CSV recorder: collects one row per accepted reading on the UI thread and has a writer
// thread (one per recording run) append them to the file in blocks.
//
// Threads: every member function runs on the UI thread. The writer thread never touches a
// widget and never waits for the UI thread: what it has to tell (a failed write, a folder
// that cannot be written) is posted to the UI loop and shown there by the prompt handler,
// so Stop can wait for the writer without any risk of a deadlock with a message box.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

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
  /// Stops a running recording (writing every collected row) and joins the writer, without
  /// prompts: call Shutdown first while the window can still show them.
  ~CRecorder();
  CRecorder(const CRecorder&) = delete;
  CRecorder& operator=(const CRecorder&) = delete;

  /// Shows a message to the user (UI thread). Without a handler messages are dropped.
  void SetPromptHandler(PromptHandler handler) { prompt_ = std::move(handler); }
  /// Runs when a recording ended by itself (its folder could not be written), after
  /// IsRecording() turned false: the window puts "Start" back on its button.
  void SetStoppedHandler(std::function<void()> handler) { stopped_ = std::move(handler); }

  /// Called after each accepted reading, once the display texts hold it: appends "roll,pitch,yaw,H:M:S'ms " and CR LF, stamped with the local time. Does
  /// nothing while not recording.
  void AppendRecordRow();

  /// The folder and model name of the names made from now on (roll-overs included).
  void SetNaming(const std::string& dataFolder, const std::string& modelName);
  /// Whether Start makes a missing data folder (the installed program's default folder
  /// does not exist until the first recording). Off: a missing folder is the writer's
  /// "path invalid".
  void SetFolderCreation(bool create) { createFolder_ = create; }
  /// Makes a new RecordFilePath from the naming and the local time, and returns it. While
  /// recording, later blocks go to the new file (without a header).
  std::string MakeRecordFileName();
  /// The file being written (or the one the next recording would start with).
  std::string RecordFilePath() const { return target_.Path(); }

  bool IsRecording() const { return recording_; }
  /// 0 off, 1 or 2 while rows are collected (which buffer takes them).
  std::uint8_t RecordState() const { return buffers_.RecordState(); }
  /// Starts a recording run in a new file: the header, then one row per reading. Returns
  /// false when the data folder could not be made (the user is told which and why) or no
  /// writer thread could be started (nothing is recorded then).
  bool Start();
  /// Ends the run: rows stop at once, the writer writes every row collected up to now
  /// (header included) and is joined. Rows that could not be written are reported.
  void Stop();
  /// For closing the window: the same as Stop.
  void Shutdown() { Stop(); }

  RecorderStats Stats() const { return counters_.Snapshot(); }

 private:
  void JoinWriter();
  void OnWriterEvent(std::uint64_t run, const CRecordWriter::Event& event);
  void ReportOutcome(const CRecordWriter::Outcome& outcome);
  void Prompt(const std::string& text, PromptIcon icon);

  const DisplayTexts& texts_;
  const LanguageState& language_;
  CClock& clock_;
  CEventLoop& uiLoop_;
  const RecorderOptions options_;
  CRecordBuffers buffers_;
  CRecordTarget target_;
  CRecorderCounters counters_;
  std::unique_ptr<CRecordWriter> writer_;
  std::thread writerThread_;
  bool recording_ = false;
  bool createFolder_ = false;
  std::uint64_t run_ = 0;  // numbers the runs, so a late report finds out whether it is stale
  PromptHandler prompt_;
  std::function<void()> stopped_;
  // Posted reports hold a weak reference: they do nothing once the recorder is gone.
  std::shared_ptr<CRecorder*> self_;
};

}  // namespace orvane
