#include "core/record/RecordWriter.h"

#include <algorithm>

#include "core/record/RecordNames.h"

namespace orvane {

RecorderStats CRecorderCounters::Snapshot() const {
  RecorderStats s;
  s.switches = switches.load();
  s.blocksWritten = blocksWritten.load();
  s.bytesWritten = bytesWritten.load();
  s.rowsWritten = rowsWritten.load();
  s.rowsNotWritten = rowsNotWritten.load();
  s.abandonedRuns = abandonedRuns.load();
  s.writeFailures = writeFailures.load();
  s.peakHeldBytes = peakHeldBytes.load();
  s.peakQueuedBytes = peakQueuedBytes.load();
  s.runningWriters = runningWriters.load();
  s.peakRunningWriters = peakRunningWriters.load();
  return s;
}

namespace {

template <typename T>
void RaisePeak(std::atomic<T>& peak, T value) {
  T seen = peak.load();
  while (value > seen && !peak.compare_exchange_weak(seen, value)) {
  }
}

}  // namespace

void CRecorderCounters::NoteHeld(std::uint64_t reserved, std::uint64_t queued) {
  RaisePeak(peakHeldBytes, reserved);
  RaisePeak(peakQueuedBytes, queued);
}

void CRecorderCounters::WriterStarted() {
  RaisePeak(peakRunningWriters, runningWriters.fetch_add(1) + 1);
}

CRecordWriter::CRecordWriter(CRecordBuffers& buffers, CRecordTarget& target, std::string firstFile,
                             CClock& clock, const RecorderOptions& options,
                             CRecorderCounters& counters, EventHandler onEvent)
    : buffers_(buffers),
      target_(target),
      clock_(clock),
      options_(options),
      counters_(counters),
      onEvent_(std::move(onEvent)),
      file_(std::move(firstFile)) {
  counters_.WriterStarted();
}

void CRecordWriter::RequestStop() {
  stop_.store(true);
  clock_.Wake();
}

void CRecordWriter::Run(Ms start) {
  const auto stopping = [this] { return stop_.load(); };
  // Turns are timed from the start, not from the end of the last write: a slow disk does
  // not stretch the period, and a test's clock can jump without racing the writer.
  Ms deadline = start;
  while (true) {
    deadline += options_.switchDelay;
    if (!clock_.SleepUntil(deadline, stopping)) break;
    if (buffers_.SwitchIfFilled()) {
      counters_.Add(counters_.switches, 1);
      deadline += options_.settleDelay;
      if (!clock_.SleepUntil(deadline, stopping)) break;
      buffers_.TakeIdle(queue_);
    } else if (queue_.empty()) {
      continue;  // no new rows and nothing left over from a failed write
    }
    NoteHeld();
    if (WriteQueued(true) == Write::PathInvalid) {
      // The folder cannot take files: stop collecting rows that could go nowhere.
      buffers_.Abandon(queue_);
      outcome_.pathInvalid = true;
      FinishRun();
      return;
    }
  }
  // Stopped: every row collected up to now goes out, the older buffer first.
  buffers_.TakeAll(queue_);
  NoteHeld();
  outcome_.pathInvalid = WriteQueued(false) == Write::PathInvalid;
  FinishRun();
}

void CRecordWriter::NoteHeld() {
  // Called with a block just taken over: the most the recording holds at any time.
  const auto held = buffers_.HeldBytes();
  counters_.NoteHeld(queue_.capacity() + held.reserved, queue_.size() + held.rows);
}

void CRecordWriter::FinishRun() {
  outcome_.rowsNotWritten = QueuedRows();
  counters_.Add(counters_.rowsNotWritten, outcome_.rowsNotWritten);
  if (outcome_.pathInvalid) counters_.Add(counters_.abandonedRuns, 1);
  std::string().swap(queue_);
  // Reported before the count drops: whoever sees no writer running finds the report queued.
  onEvent_({Event::Finished, file_, outcome_.error});
  counters_.WriterEnded();
}

CRecordWriter::Write CRecordWriter::StartFile(const std::string& wanted) {
  const FileCreateResult created = CreateNewFile(wanted);
  if (created.path.empty()) {
    outcome_.path = wanted;
    outcome_.error = created.error;
    return IsPathError(created.error) ? Write::PathInvalid : Write::Failed;
  }
  file_ = created.path;
  folderSynced_ = false;
  target_.SetPath(file_);
  onEvent_({Event::FileStarted, file_, 0});
  return Write::Done;
}

CRecordWriter::Write CRecordWriter::ChooseFile() {
  if (auto moved = target_.TakeMove()) {
    const Write started = StartFile(*moved);
    if (started == Write::Failed) target_.MoveTo(*moved);  // passing trouble: again next turn
    return started;
  }
  const auto size = FileSize(file_);
  if (size && *size > options_.rollOverBytes) return StartFile(target_.NewName(clock_.LocalNow()));
  return Write::Done;
}

CRecordWriter::Write CRecordWriter::WriteQueued(bool tellUser) {
  if (queue_.empty()) return Write::Done;
  Write chosen = ChooseFile();
  FileAppendResult result;
  if (chosen == Write::Done) {
    result = AppendBlock(file_, queue_, options_.sync);
    if (!result.opened && IsPathError(result.error)) {
      // The file itself refuses or is gone (no permission on it, removed, a folder of that
      // name): the folder may still take a fresh file.
      chosen = StartFile(target_.NewName(clock_.LocalNow()));
      if (chosen == Write::Done) result = AppendBlock(file_, queue_, options_.sync);
    }
  }
  if (chosen == Write::PathInvalid) {
    // The new place takes no file (Browse chose a folder that cannot be written): what was
    // collected up to now still goes to the file of before, then the run ends.
    if (!file_.empty() && AppendBlock(file_, queue_, options_.sync).written) BlockWritten();
    return Write::PathInvalid;
  }
  if (chosen == Write::Done) {
    outcome_.path = file_;
    outcome_.error = result.error;
  }
  if (chosen != Write::Done || !result.written) {
    // Disk full, device gone: the block was taken back whole and stays queued, so no row is
    // doubled or cut. The user hears of it once.
    counters_.Add(counters_.writeFailures, 1);
    if (tellUser && !failureReported_) {
      failureReported_ = true;
      onEvent_({Event::WriteFailed, outcome_.path, outcome_.error});
    }
    return Write::Failed;
  }
  if (!folderSynced_) {
    SyncFolderOf(file_);
    folderSynced_ = true;
  }
  BlockWritten();
  failureReported_ = false;
  return Write::Done;
}

void CRecordWriter::BlockWritten() {
  counters_.Add(counters_.blocksWritten, 1);
  counters_.Add(counters_.bytesWritten, queue_.size());
  counters_.Add(counters_.rowsWritten, QueuedRows());
  queue_.clear();  // keeps its capacity for the next block
}

std::size_t CRecordWriter::QueuedRows() const {
  std::size_t rows = static_cast<std::size_t>(std::count(queue_.begin(), queue_.end(), '\n'));
  if (rows > 0 && std::string_view(queue_).starts_with(kRecordHeader)) --rows;  // no reading
  return rows;
}

}  // namespace orvane
