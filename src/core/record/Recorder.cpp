#include "core/record/Recorder.h"

#include <system_error>

#include "core/record/RecordMessages.h"
#include "core/record/RecordNames.h"

namespace orvane {

CRecorder::CRecorder(AppState& state, CClock& clock, CEventLoop& uiLoop, RecorderOptions options)
    : state_(state),
      clock_(clock),
      uiLoop_(uiLoop),
      options_(options),
      buffers_(state.recordState),
      self_(std::make_shared<CRecorder*>(this)) {
  NamesChanged();
}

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
  if (state_.recordState.load(std::memory_order_relaxed) == 0) return;
  const RowTime time = FormatRowTime(clock_.LocalNow());
  buffers_.AppendRow(state_.displayTexts, time);
}

void CRecorder::NamesChanged() { target_.SetNaming(state_.dataFolder, state_.modelName); }

std::string CRecorder::MakeRecordFileName() {
  NamesChanged();
  return target_.Renew(clock_.LocalNow());
}

bool CRecorder::Start() {
  if (recording_) return true;
  JoinWriter();  // a writer that ended by itself may still be on its way out
  MakeRecordFileName();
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
  const int language = state_.languageIndex;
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
  const int language = state_.languageIndex;
  if (outcome.pathInvalid)
    Prompt(PathInvalidText(language), PromptIcon::Warning);
  else if (outcome.rowsNotWritten > 0)
    Prompt(RowsNotWrittenText(language, outcome.rowsNotWritten, outcome.path, outcome.error),
           PromptIcon::Warning);
}

void CRecorder::Prompt(const std::string& text, PromptIcon icon) {
  if (prompt_) prompt_(text, RecordCaption(state_.languageIndex), icon);
}

}  // namespace orvane
