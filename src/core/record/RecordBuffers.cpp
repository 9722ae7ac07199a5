/*
 * Double buffering: state 1 or 2 selects the buffer AppendRow fills, SwitchIfFilled flips it, and
 * the writer then takes the buffer no longer filled. All work is under mutex_, and the state
 * changes only there, so a row and a switch never interleave.
 */
#include "core/record/RecordBuffers.h"

namespace orvane {

void CRecordBuffers::Begin(std::string_view header) {
  std::lock_guard lock(mutex_);
  buffers_[0].assign(header);
  buffers_[1].clear();
  active_ = 0;
  // Stored last, after both buffers are reset, so the first row lands behind the header.
  recordState_.store(1);
}

void CRecordBuffers::End() {
  std::lock_guard lock(mutex_);
  recordState_.store(0);
}

void CRecordBuffers::AppendRow(const DisplayTexts& texts, const RowTime& time) {
  std::lock_guard lock(mutex_);
  // The state is read under the lock: a row never lands in a buffer already handed over.
  const std::uint8_t state = recordState_.load(std::memory_order_relaxed);
  if (state == 0) return;
  // State 1 picks buffers_[0], state 2 picks buffers_[1].
  AppendRowText(buffers_[state - 1], texts, time);
}

bool CRecordBuffers::SwitchIfFilled() {
  std::lock_guard lock(mutex_);
  // An empty buffer is not switched, so the writer is never handed an empty block.
  if (recordState_.load(std::memory_order_relaxed) == 0 || buffers_[active_].empty())
    return false;
  active_ = 1 - active_;
  // active_ 0 becomes 1, giving state 2, so rows now go to buffers_[1].
  recordState_.store(static_cast<std::uint8_t>(active_ + 1));
  return true;
}

void CRecordBuffers::MoveInto(std::string& out, std::string& from) {
  if (out.empty()) {
    // Swapping makes moving a whole buffer into an empty queue cost no copy.
    out.swap(from);  // no copy; `from` keeps the spare capacity `out` had
    from.clear();
  } else {
    out += from;
    from.clear();
  }
}

void CRecordBuffers::TakeIdle(std::string& out) {
  std::lock_guard lock(mutex_);
  MoveInto(out, buffers_[1 - active_]);
}

void CRecordBuffers::TakeAll(std::string& out) {
  std::lock_guard lock(mutex_);
  MoveInto(out, buffers_[1 - active_]);
  // The idle buffer goes first: it took its rows before the switch, so they are older.
  MoveInto(out, buffers_[active_]);
}

void CRecordBuffers::Abandon(std::string& out) {
  std::lock_guard lock(mutex_);
  recordState_.store(0);
  MoveInto(out, buffers_[1 - active_]);
  MoveInto(out, buffers_[active_]);
  // Swapping with empty strings releases their capacity, which clear() would keep.
  std::string().swap(buffers_[0]);
  std::string().swap(buffers_[1]);
}

CRecordBuffers::Held CRecordBuffers::HeldBytes() const {
  std::lock_guard lock(mutex_);
  return {buffers_[0].size() + buffers_[1].size(),
          buffers_[0].capacity() + buffers_[1].capacity()};
}

}  // namespace orvane
