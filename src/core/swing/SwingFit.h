#pragma once
// The compass swing: the module turned to known headings, the yaw it reports at each, and
// the deviation curve fitted to the differences by least squares,
//
//   deviation(φ) = reference − measured = A + B·sin φ + C·cos φ + D·sin 2φ + E·cos 2φ
//
// with φ the reference heading, all in degrees. A is a constant offset (mounting,
// declination), B and C a once-round error (a fixed field the calibration left), D and E a
// twice-round error (soft iron). Pitch and roll are the caller's: only the yaw is fitted.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvane::swing {

/// One heading of the swing: where the module was turned to and the yaw it reported there.
/// A heading may come more than once; each reading counts.
struct SwingReading {
  double reference = 0;
  double measured = 0;
};

struct SwingPoint {
  double reference = 0;
  double measured = 0;
  double deviation = 0;  // reference − measured, wrapped to [−180, 180)
  double residual = 0;   // what the fitted curve leaves of the deviation, wrapped alike
};

/// Largest magnitude and root mean square of a set of angles.
struct SwingSpread {
  double maxAbs = 0;
  double rms = 0;
};

/// One line of the deviation card: at this reference heading, add `correction` to the yaw
/// the module reports.
struct CardLine {
  double heading = 0;
  std::optional<double> correction;  // empty where the headings swung do not fix the curve
};

inline constexpr std::array<std::string_view, 5> kCoefficientNames = {"A", "B", "C", "D", "E"};
inline constexpr double kCardStep = 15;

struct SwingFit {
  std::vector<SwingPoint> points;  // the readings used, in the order given
  /// A … E in the order of kCoefficientNames; each only when the headings determine it
  /// (on the four cardinal headings D is not: sin 2φ is 0 at all four).
  std::array<std::optional<double>, 5> coefficients;
  std::optional<SwingSpread> deviation;  // of the measured deviations: what the module gets wrong
  std::optional<SwingSpread> residual;   // of the residuals: what the curve does not explain
  std::vector<CardLine> card;            // 0°, 15°, … 345°
  std::size_t leftOut = 0;               // readings not used: a value that is not a number
};

/// Fits the swing. No reading, or too few headings, is not an error: the coefficients the
/// headings do not determine are empty, the spreads too when there is no reading.
SwingFit FitSwing(std::span<const SwingReading> readings);

}  // namespace orvane::swing
