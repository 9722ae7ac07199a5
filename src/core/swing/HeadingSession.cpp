/*
 * Holds the headings of one check and steps the user through them. The constructor makes every
 * heading Pending and points the current index at the first one. Take and Skip change the current
 * entry's state and then move on to the next Pending entry, wrapping round the list. Retake points
 * back at any entry. Fit and TiltSpan use only the Taken entries.
 */
#include "HeadingSession.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvane::swing {

std::vector<double> EvenHeadings(int count) {
  std::vector<double> headings;
  // Multiplying before dividing keeps every step exact for 8: 0, 45, … 315. A count of zero or
  // less gives an empty list.
  for (int i = 0; i < count; ++i) headings.push_back(360.0 * i / count);
  return headings;
}

std::optional<std::vector<double>> ParseHeadings(std::string_view text) {
  std::vector<double> headings;
  constexpr std::string_view kSeparators = ", ;\t";
  std::size_t at = 0;
  // Tokens are the runs between separators. "0, 90;180" gives {0, 90, 180}.
  while ((at = text.find_first_not_of(kSeparators, at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(kSeparators, at), text.size());
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, value);
    // A token must be read whole ("90x" fails), and the negated range test also rejects NaN.
    if (ec != std::errc() || ptr != text.data() + end || !(value >= 0 && value < 360))
      return std::nullopt;
    headings.push_back(value);
    at = end;
  }
  if (headings.empty()) return std::nullopt;
  return headings;
}

CHeadingSession::CHeadingSession(std::vector<double> headings) {
  for (double h : headings) entries_.push_back({h, HeadingState::Pending, {}});
  // With an empty list there is no current heading, so Take and Skip do nothing.
  if (!entries_.empty()) current_ = 0;
}

void CHeadingSession::Take(const SteadyMean& reading) {
  if (!current_) return;
  entries_[*current_].state = HeadingState::Taken;
  entries_[*current_].taken = reading;
  MoveOnFrom(*current_);
}

void CHeadingSession::Skip() {
  if (!current_) return;
  HeadingEntry& e = entries_[*current_];
  // A heading already taken and turned back to keeps its reading.
  if (e.state == HeadingState::Pending) e.state = HeadingState::Skipped;
  MoveOnFrom(*current_);
}

void CHeadingSession::Retake(std::size_t index) {
  if (index < entries_.size()) current_ = index;
}

void CHeadingSession::MoveOnFrom(std::size_t index) {
  current_.reset();
  // The search starts just after `index` and wraps round, ending at `index` itself. With four
  // entries and index 2, it checks 3, 0, 1 and then 2.
  for (std::size_t k = 1; k <= entries_.size(); ++k) {
    const std::size_t next = (index + k) % entries_.size();
    if (entries_[next].state == HeadingState::Pending) {
      current_ = next;
      return;
    }
  }
}

SwingFit CHeadingSession::Fit() const {
  std::vector<SwingReading> readings;
  for (const HeadingEntry& e : entries_)
    if (e.state == HeadingState::Taken) readings.push_back({e.reference, e.taken.yaw});
  return FitSwing(readings);
}

std::optional<double> CHeadingSession::TiltSpan() const {
  std::vector<const SteadyMean*> taken;
  for (const HeadingEntry& e : entries_)
    if (e.state == HeadingState::Taken) taken.push_back(&e.taken);
  if (taken.size() < 2) return std::nullopt;
  // Gives the max minus the min of one angle over all the taken readings. Pitches of 0.2, −0.5 and
  // 0.1 give 0.7.
  const auto span = [&](double SteadyMean::*angle) {
    const auto [lo, hi] = std::minmax_element(taken.begin(), taken.end(), [&](auto* a, auto* b) {
      return a->*angle < b->*angle;
    });
    return (*hi)->*angle - (*lo)->*angle;
  };
  return std::max(span(&SteadyMean::pitch), span(&SteadyMean::roll));
}

}  // namespace orvane::swing
