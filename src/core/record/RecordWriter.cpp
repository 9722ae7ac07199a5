#include "core/record/RecordWriter.h"

#include <algorithm>

#include "core/record/RecordFile.h"
#include "core/record/RecordNames.h"

namespace orvane {

RecorderStats CRecorderCounters::Snapshot() const {
  RecorderStats s;
  s.switches = switches.load();
  s.blocksWritten = blocksWritten.load();
  s.bytesWritten = bytesWritten.load();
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

CRecordWriter::CRecordWriter(CRecordBuffers& buffers, CRecordTarget& target, CClock& clock,
                             const RecorderOptions& options, CRecorderCounters& counters,
                             EventHandler onEvent)
    : buffers_(buffers),
      target_(target),
      clock_(clock),
      options_(options),
      counters_(counters),
      onEvent_(std::move(onEvent)) {}

void CRecordWriter::RequestStop() {
  stop_.store(true);
  clock_.Wake();
}

void CRecordWriter::Run(Ms start) {
  counters_.WriterStarted();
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
    } else if (offset_ == queue_.size()) {
      continue;  // no new rows and nothing left over from a failed write
    }
    NoteHeld();
    if (!WriteQueued(true)) {
      // The folder cannot take files: stop collecting rows that could go nowhere.
      buffers_.Abandon(queue_);
      outcome_.pathInvalid = true;
      outcome_.rowsNotWritten = CountUnwrittenRows();
      onEvent_({Event::PathInvalid, outcome_.path, outcome_.error});
      FinishRun();
      return;
    }
  }
  // Stopped: every row collected up to now goes out, the older buffer first.
  buffers_.TakeAll(queue_);
  NoteHeld();
  outcome_.pathInvalid = !WriteQueued(false);
  outcome_.rowsNotWritten = CountUnwrittenRows();
  FinishRun();
}

void CRecordWriter::NoteHeld() {
  // Called with a block just taken over: the most the recording holds at any time.
  const auto held = buffers_.HeldBytes();
  counters_.NoteHeld(queue_.capacity() + held.reserved, queue_.size() - offset_ + held.rows);
}

void CRecordWriter::FinishRun() {
  std::string().swap(queue_);
  offset_ = 0;
  counters_.WriterEnded();
}

bool CRecordWriter::WriteQueued(bool tellUser) {
  if (offset_ == queue_.size()) {
    queue_.clear();
    offset_ = 0;
    return true;
  }
  std::string path = target_.Path();
  const FileAppendResult result = AppendToRecordFile(path);
  outcome_.path = path;
  outcome_.error = result.error;
  if (!result.opened && IsPathError(result.error)) return false;
  NoteWritten(result.written);
  if (result.error != 0) {
    // Disk full, device gone: the rows stay queued and the next turn resumes after the
    // last byte that made it, so no row is doubled or cut. The user hears of it once.
    counters_.Add(counters_.writeFailures, 1);
    if (tellUser && !failureReported_) {
      failureReported_ = true;
      onEvent_({Event::WriteFailed, path, result.error});
    }
    return true;
  }
  counters_.Add(counters_.blocksWritten, 1);
  queue_.clear();  // keeps its capacity for the next block
  offset_ = 0;
  failureReported_ = false;
  return true;
}

FileAppendResult CRecordWriter::AppendToRecordFile(std::string& path) {
  // A row is never split across two files: after a change of file it starts over.
  if (path != lastPath_) {
    offset_ = LineStart(offset_);
    lastPath_ = path;
  }
  if (offset_ == LineStart(offset_)) {
    const auto size = FileSize(path);
    if (size && *size > options_.rollOverBytes) path = lastPath_ = target_.Renew(clock_.LocalNow());
  }
  const auto rest = [this] { return std::string_view(queue_).substr(offset_); };
  FileAppendResult result = AppendToFile(path, rest());
  if (!result.opened && IsPathError(result.error) && PathExists(path)) {
    // The file itself refuses (no permission on it, a folder of that name): the folder may
    // still take a fresh file.
    const std::string fresh = target_.Renew(clock_.LocalNow());
    if (fresh != path) {
      path = lastPath_ = fresh;
      offset_ = LineStart(offset_);
      result = AppendToFile(path, rest());
    }
  }
  return result;
}

void CRecordWriter::NoteWritten(std::size_t bytes) {
  offset_ += bytes;
  counters_.Add(counters_.bytesWritten, bytes);
}

std::size_t CRecordWriter::LineStart(std::size_t pos) const {
  if (pos == 0) return 0;
  const auto newline = queue_.rfind('\n', pos - 1);
  return newline == std::string::npos ? 0 : newline + 1;
}

std::size_t CRecordWriter::CountUnwrittenRows() const {
  const std::size_t from = LineStart(offset_);
  const auto unwritten = std::string_view(queue_).substr(from);
  std::size_t rows = static_cast<std::size_t>(std::count(unwritten.begin(), unwritten.end(), '\n'));
  if (rows > 0 && unwritten.starts_with(kRecordHeader)) --rows;  // the header is no reading
  return rows;
}

}  // namespace orvane
