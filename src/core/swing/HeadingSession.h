#pragma once
// One heading check at the bench: the headings to turn the module to, what was taken or
// skipped at each, the fit of what was taken, and whether the module was held level alike
// at every heading (a tilted module's heading error is not the calibration's).

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "SteadyReadings.h"
#include "SwingFit.h"

namespace orvane::swing {

/// `count` headings evenly spaced from 0°: 4 gives 0, 90, 180, 270.
std::vector<double> EvenHeadings(int count);
/// A list typed by the user: numbers in [0, 360) apart by commas, semicolons or spaces,
/// read in the "C" locale ("22.5", never "22,5"). Empty when any entry is not one, or none.
std::optional<std::vector<double>> ParseHeadings(std::string_view text);

enum class HeadingState { Pending, Taken, Skipped };

struct HeadingEntry {
  double reference = 0;
  HeadingState state = HeadingState::Pending;
  SteadyMean taken;  // when Taken
};

class CHeadingSession {
 public:
  /// Degrees: pitch or roll differing more than this between headings is warned of.
  static constexpr double kTiltLimit = 1.0;

  explicit CHeadingSession(std::vector<double> headings);

  const std::vector<HeadingEntry>& Entries() const { return entries_; }
  /// The heading to turn to now; empty once every heading is taken or skipped.
  std::optional<std::size_t> Current() const { return current_; }
  /// Records the reading at the current heading and moves on to the next one still pending.
  void Take(const SteadyMean& reading);
  /// Leaves the current heading out and moves on.
  void Skip();
  /// Turns back to heading `index` (taken, skipped or pending): the next Take replaces it.
  void Retake(std::size_t index);

  /// The fit of the headings taken so far, in the order of the list.
  SwingFit Fit() const;
  /// The largest difference in pitch or in roll between two headings taken; empty below two.
  std::optional<double> TiltSpan() const;
  bool TiltWarning() const { return TiltSpan().value_or(0) > kTiltLimit; }

 private:
  void MoveOnFrom(std::size_t index);

  std::vector<HeadingEntry> entries_;
  std::optional<std::size_t> current_;
};

}  // namespace orvane::swing
