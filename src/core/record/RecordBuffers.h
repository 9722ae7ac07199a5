#pragma once
// The two row buffers of a recording and their hand-over between the UI thread, which appends
// rows, and the writer thread, which takes them. One lock guards both buffers and every change
// of the record state; it is held only to append or swap text, never across file work.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "core/record/RecordNames.h"

namespace orvane {

class CRecordBuffers {
 public:
  /// The record state: 0 off, 1 rows go to buffer A, 2 rows go to buffer B. Any thread.
  std::uint8_t RecordState() const { return recordState_.load(std::memory_order_relaxed); }

  // UI thread.
  /// A new run: buffer A holds `header`, buffer B is empty, rows go to A.
  void Begin(std::string_view header);
  /// Rows stop at once; what the buffers hold stays for the writer's last block.
  void End();
  /// Appends one row to the buffer the record state selects; nothing when it is 0.
  void AppendRow(const DisplayTexts& texts, const RowTime& time);

  // Writer thread.
  /// When the buffer taking rows holds any, new rows go to the other one from now on.
  /// Returns whether it switched.
  [[nodiscard]] bool SwitchIfFilled();
  /// Moves the rows of the buffer not taking rows to the end of `out`.
  void TakeIdle(std::string& out);
  /// Moves the rows of both buffers, older first, to the end of `out`.
  void TakeAll(std::string& out);
  /// Ends the run from the writer's side: rows stop, and what the buffers held moves to `out`.
  void Abandon(std::string& out);
  /// Memory the two buffers hold: rows in them and bytes reserved (capacity).
  struct Held {
    std::size_t rows = 0, reserved = 0;
  };
  Held HeldBytes() const;

 private:
  static void MoveInto(std::string& out, std::string& from);

  std::atomic<std::uint8_t> recordState_{0};
  mutable std::mutex mutex_;
  std::string buffers_[2];
  int active_ = 0;  // the buffer taking rows; kept while the state is 0 for the last block
};

}  // namespace orvane
