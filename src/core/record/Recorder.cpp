#include "core/record/Recorder.h"

#include <filesystem>
#include <system_error>

#include "core/settings/AppPaths.h"
#include "core/record/RecordMessages.h"
#include "core/record/RecordNames.h"

namespace orvane {

CRecorder::CRecorder(const DisplayTexts& texts, const LanguageState& language, CClock& clock,
                     CEventLoop& uiLoop, RecorderOptions options)
    : texts_(texts),
      language_(language),
      clock_(clock),
      uiLoop_(uiLoop),
      options_(options),
      self_(std::make_shared<CRecorder*>(this)) {}

CRecorder::~CRecorder() {
  // The window calls Shutdown while its prompts still work; here nothing is shown any more.
  prompt_ = nullptr;
  stopped_ = nullptr;
  Stop();
  JoinWriter();
  self_.reset();
}

void CRecorder::AppendRecordRow() {
  // Cheap way out for the common case; the buffers check the state again under their lock.
  if (buffers_.RecordState() == 0) return;
  const RowTime time = FormatRowTime(clock_.LocalNow());
  buffers_.AppendRow(texts_, time);
}

void CRecorder::SetNaming(const std::string& dataFolder, const std::string& modelName) {
  target_.SetNaming(dataFolder, modelName);
}

std::string CRecorder::MakeRecordFileName() { return target_.Renew(clock_.LocalNow()); }

bool CRecorder::Start() {
  if (recording_) return true;
  JoinWriter();  // a writer that ended by itself may still be on its way out
  const std::filesystem::path file = MakeRecordFileName();
  if (std::string reason; createFolder_ && !EnsureFolder(file.parent_path(), &reason)) {
    Prompt(FolderNotMadeText(language_.languageIndex, file.parent_path().string(), reason),
           PromptIcon::Warning);
    return false;
  }
  buffers_.Begin(kRecordHeader);
  ++run_;
  std::weak_ptr<CRecorder*> self = self_;
  const std::uint64_t run = run_;
  writer_ = std::make_unique<CRecordWriter>(
      buffers_, target_, clock_, options_, counters_,
      [this, self, run](const CRecordWriter::Event& event) {
        uiLoop_.Post([self, run, event] {
          if (auto recorder = self.lock()) (*recorder)->OnWriterEvent(run, event);
        });
      });
  try {
    writerThread_ = std::thread([writer = writer_.get(), start = clock_.Now()] { writer->Run(start); });
  } catch (const std::system_error&) {
    buffers_.End();
    writer_.reset();
    return false;
  }
  recording_ = true;
  return true;
}

void CRecorder::Stop() {
  if (!recording_) return;
  buffers_.End();  // rows stop at once
  writer_->RequestStop();
  JoinWriter();    // bounded: the writer writes what is left and never waits for this thread
  recording_ = false;
  ReportOutcome(writer_->GetOutcome());
}

void CRecorder::JoinWriter() {
  if (writerThread_.joinable()) writerThread_.join();
}

void CRecorder::OnWriterEvent(std::uint64_t run, const CRecordWriter::Event& event) {
  const Language language = language_.languageIndex;
  if (event.kind == CRecordWriter::Event::WriteFailed) {
    Prompt(WriteFailedText(language, event.path, event.error), PromptIcon::Warning);
    return;
  }
  // The folder cannot be written: the writer has ended the run. A report of an earlier run,
  // or of one the user stopped meanwhile, was already shown by Stop.
  if (run != run_ || !recording_) return;
  JoinWriter();
  recording_ = false;
  if (stopped_) stopped_();
  ReportOutcome(writer_->GetOutcome());
}

void CRecorder::ReportOutcome(const CRecordWriter::Outcome& outcome) {
  const Language language = language_.languageIndex;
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
