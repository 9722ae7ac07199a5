#pragma once
// RecordWriter: the thread of one recording run. It sleeps 4000 ms, switches the buffers,
// sleeps 1200 ms so rows on their way land, and appends the handed-over block to the file —
// one block about every 5.2 s. Rows a failed write left behind stay queued and are written,
// from the first byte not yet written, at the next turn. When asked to stop it writes every
// row collected up to then and ends.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "core/runtime/Clock.h"
#include "core/record/RecordBuffers.h"
#include "core/record/RecordFile.h"
#include "core/record/RecordTarget.h"

namespace orvane {

struct RecorderOptions {
  Ms switchDelay{4000};  // from a block (or the start) to the buffer switch
  Ms settleDelay{1200};  // from the switch to writing the handed-over buffer
  std::uint64_t rollOverBytes = 41'943'040;  // a file above this size gets a successor
};

/// Counters for tests, benchmarks and the command-line tool. Any thread reads them.
struct RecorderStats {
  std::uint64_t switches = 0;       // buffer switches
  std::uint64_t blocksWritten = 0;  // blocks written completely
  std::uint64_t bytesWritten = 0;
  std::uint64_t writeFailures = 0;  // failed writes (each retried later)
  std::uint64_t peakHeldBytes = 0;    // most memory the buffers and the queue reserved at once
  std::uint64_t peakQueuedBytes = 0;  // most row bytes waiting in them at once
  int runningWriters = 0;
  int peakRunningWriters = 0;
};

class CRecorderCounters {
 public:
  RecorderStats Snapshot() const;
  void Add(std::atomic<std::uint64_t>& counter, std::uint64_t n) { counter.fetch_add(n); }
  void NoteHeld(std::uint64_t reserved, std::uint64_t queued);
  void WriterStarted();
  void WriterEnded() { runningWriters.fetch_sub(1); }

  std::atomic<std::uint64_t> switches{0}, blocksWritten{0}, bytesWritten{0}, writeFailures{0},
      peakHeldBytes{0}, peakQueuedBytes{0};
  std::atomic<int> runningWriters{0}, peakRunningWriters{0};
};

class CRecordWriter {
 public:
  /// What the writer tells the UI while it runs (called on the writer thread).
  struct Event {
    enum Kind { WriteFailed, PathInvalid } kind;
    std::string path;
    int error = 0;
  };
  using EventHandler = std::function<void(const Event&)>;

  /// How the run ended; read after the thread was joined.
  struct Outcome {
    bool pathInvalid = false;        // the folder could not be written: the run was abandoned
    std::size_t rowsNotWritten = 0;  // rows collected that never reached a file
    std::string path;                // the file of the last attempt
    int error = 0;                   // errno of the last failure
  };

  CRecordWriter(CRecordBuffers& buffers, CRecordTarget& target, CClock& clock,
                const RecorderOptions& options, CRecorderCounters& counters,
                EventHandler onEvent);

  /// The thread body. `start` is the clock time of Start; the turns are timed from it.
  void Run(Ms start);
  /// Ends the run: the writer wakes, writes what is left and returns. Any thread.
  void RequestStop();
  const Outcome& GetOutcome() const { return outcome_; }

 private:
  bool WriteQueued(bool tellUser);
  FileAppendResult AppendToRecordFile(std::string& path);
  void NoteWritten(std::size_t bytes);
  std::size_t LineStart(std::size_t pos) const;
  std::size_t CountUnwrittenRows() const;
  void FinishRun();
  void NoteHeld();

  CRecordBuffers& buffers_;
  CRecordTarget& target_;
  CClock& clock_;
  const RecorderOptions options_;
  CRecorderCounters& counters_;
  EventHandler onEvent_;
  std::atomic<bool> stop_{false};

  // Writer thread only.
  std::string queue_;      // handed-over rows not yet completely written, in order
  std::size_t offset_ = 0; // bytes of queue_ already in a file
  std::string lastPath_;   // the file queue_[0, offset_) went to
  bool failureReported_ = false;
  Outcome outcome_;
};

}  // namespace orvane
