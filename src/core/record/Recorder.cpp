/*
 * Runs CSV recording on the UI thread. Start creates the file and a Run that bundles buffers,
 * target, writer and the writer's thread, held in current_. Stop hands that Run to stoppedRuns_
 * without waiting for it. The writer thread only posts its events back to the UI loop, and
 * OnWriterEvent handles them there. EndRun is the one place a Run is taken out, its thread joined
 * and its outcome reported, whether a Finished event, WaitForWriters or the writer ending the run
 * itself brings it there. Run ids and the weak self_ pointer let late posted events find out that
 * they are stale.
 */
#include "core/record/Recorder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "core/record/RecordFile.h"
#include "core/record/RecordMessages.h"
#include "core/record/RecordNames.h"
#include "core/runtime/UiThreadCheck.h"
#include "core/settings/AppPaths.h"

namespace orvane {

CRecorder::CRecorder(const DisplayTexts& texts, const LanguageState& language, CClock& clock,
                     CEventLoop& uiLoop, RecorderOptions options)
    : texts_(texts),
      language_(language),
      clock_(clock),
      uiLoop_(uiLoop),
      options_(std::move(options)),
      self_(std::make_shared<CRecorder*>(this)) {}

CRecorder::~CRecorder() {
  // The window calls Shutdown while its prompts still work; here nothing is shown any more.
  prompt_ = nullptr;
  // EndRun and ReportOutcome still run during the Shutdown below, so the window's handlers are
  // cleared before it.
  stopped_ = nullptr;
  fileChanged_ = nullptr;
  Shutdown();
  // Tasks still queued on the UI loop now fail to lock their weak pointer and do nothing.
  self_.reset();
}

void CRecorder::AppendRecordRow() {
  ExpectUiThread(uiLoop_);
  if (!current_) return;
  // Cheap way out for the common case; the buffers check the state again under their lock.
  if (current_->buffers.RecordState() == 0) return;
  // The time stamp is taken here on the UI thread, when the reading is appended, not when the
  // writer later writes the row.
  const RowTime time = FormatRowTime(clock_.LocalNow());
  current_->buffers.AppendRow(texts_, time);
}

void CRecorder::SetNaming(const std::string& dataFolder, const std::string& modelName) {
  ExpectUiThread(uiLoop_);
  folder_ = NormalizeFolder(dataFolder);
  modelName_ = modelName;
  // A running recording takes the new naming too, so its later roll-over names follow it.
  if (current_) current_->target.SetNaming(folder_, modelName_);
}

std::string CRecorder::MakeRecordFileName() {
  ExpectUiThread(uiLoop_);
  // The qualified name calls the free function; unqualified, it would find this member function.
  std::string name = orvane::MakeRecordFileName(folder_, modelName_, clock_.LocalNow());
  if (current_)
    current_->target.MoveTo(name);
  else
    path_ = name;
  return name;
}

std::string CRecorder::RecordFilePath() const {
  return current_ ? current_->target.Path() : path_;
}

bool CRecorder::Start() {
  ExpectUiThread(uiLoop_);
  // A second Start while recording keeps the running run and reports success.
  if (current_) return true;
  // No run is current here, so this also sets path_ to the new name.
  const std::string file = MakeRecordFileName();
  const Language language = language_.languageIndex;
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // With folder creation off, a missing folder is not made here and shows up as a path error from
  // CreateNewFile instead.
  if (std::string reason; createFolder_ && !EnsureFolder(folder, &reason)) {
    Prompt(FolderNotMadeText(language, folder.string(), reason), PromptIcon::Warning);
    return false;
  }
  // The file exists from the click on: a folder that cannot take it is found now, and a
  // name another recording holds is never shared.
  const FileCreateResult created = CreateNewFile(file);
  // An empty path means creation failed. Path errors get their own text; any other error names
  // path_, the name made above.
  if (created.path.empty()) {
    Prompt(IsPathError(created.error) ? PathInvalidText(language)
                                      : StartFailedText(language, path_, created.error),
           PromptIcon::Warning);
    return false;
  }
  // The created path can differ from the wanted name when that name was already taken.
  path_ = created.path;

  auto run = std::make_unique<Run>();
  // Ids start at 1 because lastRun_ starts at 0 and is incremented first; OnWriterEvent compares
  // against it.
  run->id = ++lastRun_;
  run->target.SetNaming(folder_, modelName_);
  run->target.SetPath(created.path);
  run->buffers.Begin(kRecordHeader);
  std::weak_ptr<CRecorder*> self = self_;
  const std::uint64_t id = run->id;
  run->writer = std::make_unique<CRecordWriter>(
      run->buffers, run->target, created.path, clock_, options_, counters_,
      [this, self, id](const CRecordWriter::Event& event) {
        uiLoop_.Post([self, id, event] {
          if (auto recorder = self.lock()) (*recorder)->OnWriterEvent(id, event);
        });
      });
  try {
    // The start time is read before the thread exists. The raw writer pointer stays valid because
    // EndRun joins the thread before the Run that owns the writer is destroyed.
    run->thread = std::thread([writer = run->writer.get(), start = clock_.Now()] { writer->Run(start); });
  } catch (const std::system_error& e) {
    counters_.WriterEnded();
    ::unlink(created.path.c_str());  // empty, and ours
    // The Run is dropped on return, so a failed Start leaves no current run and IsRecording stays
    // false.
    Prompt(StartFailedText(language, created.path, e.code().value()), PromptIcon::Warning);
    return false;
  }
  current_ = std::move(run);
  return true;
}

void CRecorder::Stop() {
  ExpectUiThread(uiLoop_);
  if (!current_) return;
  current_->buffers.End();  // rows stop at once
  current_->writer->RequestStop();
  // After current_ is cleared, RecordFilePath reads path_, so it takes the target's latest file
  // here.
  path_ = current_->target.Path();
  // The Run lives on until its Finished event, or WaitForWriters, reaches EndRun.
  stoppedRuns_.push_back(std::move(current_));
}

void CRecorder::WaitForWriters() {
  ExpectUiThread(uiLoop_);
  while (!stoppedRuns_.empty()) EndRun(stoppedRuns_.front()->id);
}

void CRecorder::Shutdown() {
  Stop();
  WaitForWriters();
}

void CRecorder::OnWriterEvent(std::uint64_t run, const CRecordWriter::Event& event) {
  switch (event.kind) {
    case CRecordWriter::Event::WriteFailed:
      Prompt(WriteFailedText(language_.languageIndex, event.path, event.error), PromptIcon::Warning);
      break;
    case CRecordWriter::Event::FileStarted:
      if (run != lastRun_) break;  // an older run's last rows; the path box shows a newer one
      // With no current run, the path box shows path_, so a stopped run's roll-over updates it.
      if (!current_) path_ = event.path;
      if (fileChanged_) fileChanged_(event.path);
      break;
    case CRecordWriter::Event::Finished:
      EndRun(run);
      break;
  }
}

void CRecorder::EndRun(std::uint64_t id) {
  std::unique_ptr<Run> run;
  // A matching current run means the writer ended the run without Stop, because Stop would already
  // have moved it to stoppedRuns_.
  const bool endedByItself = current_ && current_->id == id;
  if (endedByItself) {
    // The folder could not be written: the writer has ended the run.
    run = std::move(current_);
    path_ = run->target.Path();
  } else {
    for (auto it = stoppedRuns_.begin(); it != stoppedRuns_.end(); ++it) {
      if ((*it)->id != id) continue;
      run = std::move(*it);
      stoppedRuns_.erase(it);
      break;
    }
  }
  if (!run) return;  // already ended (WaitForWriters came first)
  // Once Finished has been posted the thread is ending, so this join waits at most for its last
  // write.
  if (run->thread.joinable()) run->thread.join();  // at its end, or writing its last block
  // current_ is already empty here, so the handler sees IsRecording() false.
  if (endedByItself && stopped_) stopped_();
  // The outcome is read only after the join, so the writer thread no longer changes it.
  ReportOutcome(run->writer->GetOutcome());
}

void CRecorder::ReportOutcome(const CRecordWriter::Outcome& outcome) {
  const Language language = language_.languageIndex;
  // An abandoned run gets only the path-invalid message, even if rows were lost too.
  if (outcome.pathInvalid)
    Prompt(PathInvalidText(language), PromptIcon::Warning);
  else if (outcome.rowsNotWritten > 0)
    Prompt(RowsNotWrittenText(language, outcome.rowsNotWritten, outcome.path, outcome.error),
           PromptIcon::Warning);
}

void CRecorder::Prompt(const std::string& text, PromptIcon icon) {
  if (prompt_) prompt_(text, RecordCaption(language_.languageIndex), icon);
}

}  // namespace orvane
