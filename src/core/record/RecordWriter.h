#pragma once
// RecordWriter: the thread of one recording run. It sleeps 4000 ms, switches the buffers,
// sleeps 1200 ms so rows on their way land, and appends the handed-over block to the file —
// one block about every 5.2 s. A block counts as written once it is flushed to the disk; a
// failed write is taken back whole and the rows stay queued for the next turn. Every file it
// starts (roll-over, after Browse, after a failure) is created exclusively. When asked to
// stop it writes every row collected up to then and ends.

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
  FileSync sync;  // flushes a written block to the disk; empty: fdatasync
};

/// Counters for tests, benchmarks and the command-line tool. Any thread reads them.
struct RecorderStats {
  std::uint64_t switches = 0;       // buffer switches
  std::uint64_t blocksWritten = 0;  // blocks written completely and flushed to the disk
  std::uint64_t bytesWritten = 0;
  std::uint64_t rowsWritten = 0;     // readings in the blocks written
  std::uint64_t rowsNotWritten = 0;  // readings collected that never reached a file (ended runs)
  std::uint64_t abandonedRuns = 0;   // runs whose folder could not be written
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

  std::atomic<std::uint64_t> switches{0}, blocksWritten{0}, bytesWritten{0}, rowsWritten{0},
      rowsNotWritten{0}, abandonedRuns{0}, writeFailures{0}, peakHeldBytes{0}, peakQueuedBytes{0};
  std::atomic<int> runningWriters{0}, peakRunningWriters{0};
};

class CRecordWriter {
 public:
  /// What the writer tells the UI while it runs (called on the writer thread).
  struct Event {
    enum Kind {
      WriteFailed,  // a block could not be written; it is tried again
      FileStarted,  // later rows go to the new file `path`
      Finished,     // the thread is about to end: join it and read the outcome
    } kind;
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

  /// `firstFile` is the file Start created; the target says where later blocks go.
  CRecordWriter(CRecordBuffers& buffers, CRecordTarget& target, std::string firstFile,
                CClock& clock, const RecorderOptions& options, CRecorderCounters& counters,
                EventHandler onEvent);

  /// The thread body. `start` is the clock time of Start; the turns are timed from it.
  void Run(Ms start);
  /// Ends the run: the writer wakes, writes what is left and returns. Any thread.
  void RequestStop();
  const Outcome& GetOutcome() const { return outcome_; }

 private:
  enum class Write { Done, Failed, PathInvalid };
  [[nodiscard]] Write WriteQueued(bool tellUser);
  /// Makes `file_` the file to write now: a move asked for by Browse, or a roll-over.
  Write ChooseFile();
  /// Creates a new file from `wanted` and makes it `file_`.
  Write StartFile(const std::string& wanted);
  std::size_t QueuedRows() const;
  /// Counts the queued block as written and empties the queue.
  void BlockWritten();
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
  std::string file_;         // the file blocks go to
  bool folderSynced_ = false;  // the folder entry of `file_` is on the disk
  std::string queue_;        // handed-over rows not yet written, in order, whole rows only
  bool failureReported_ = false;
  Outcome outcome_;
};

}  // namespace orvane
