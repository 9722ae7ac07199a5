/*
 * Fits the five-term deviation curve to swing readings. Each finite reading gives a row of terms
 * and a wrapped deviation, and the rows are solved by least norm. Only the coefficients and card
 * lines that the null space leaves untouched are reported. Residuals use the full least-norm
 * solution, whose undetermined parts are zero.
 */
#include "SwingFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Angles.h"
#include "LeastSquares.h"

namespace orvane::swing {

namespace {

/// The curve's terms at heading φ: 1, sin φ, cos φ, sin 2φ, cos 2φ.
UnknownRow TermsAt(double heading) {
  const double phi = heading * std::numbers::pi / 180;
  return {1, std::sin(phi), std::cos(phi), std::sin(2 * phi), std::cos(2 * phi)};
}

std::optional<SwingSpread> SpreadOf(const std::vector<double>& angles) {
  if (angles.empty()) return std::nullopt;
  SwingSpread spread;
  double squares = 0;
  for (double a : angles) {
    spread.maxAbs = std::max(spread.maxAbs, std::fabs(a));
    squares += a * a;
  }
  spread.rms = std::sqrt(squares / static_cast<double>(angles.size()));
  return spread;
}

}  // namespace

SwingFit FitSwing(std::span<const SwingReading> readings) {
  SwingFit fit;
  std::vector<UnknownRow> rows;
  std::vector<double> deviations;
  for (const SwingReading& r : readings) {
    if (!std::isfinite(r.reference) || !std::isfinite(r.measured)) {
      ++fit.leftOut;
      continue;
    }
    rows.push_back(TermsAt(r.reference));
    // The deviation is wrapped, so a reference of 10 with a measured 355 gives 15, not −345.
    deviations.push_back(WrappedDegrees(r.reference - r.measured));
    fit.points.push_back({r.reference, r.measured, deviations.back(), 0});
  }

  const LeastSquares solved = SolveLeastSquares(rows, deviations);
  // Each coefficient is tested alone, as the unit vector at its index.
  for (std::size_t i = 0; i < kUnknownCount; ++i) {
    UnknownRow alone{};
    alone[i] = 1;
    if (solved.Determines(alone)) fit.coefficients[i] = solved.solution[i];
  }

  std::vector<double> residuals;
  for (std::size_t j = 0; j < fit.points.size(); ++j) {
    fit.points[j].residual = WrappedDegrees(deviations[j] - Dot(rows[j], solved.solution));
    residuals.push_back(fit.points[j].residual);
  }
  fit.deviation = SpreadOf(deviations);
  fit.residual = SpreadOf(residuals);

  // 24 lines, 0 to 345. With only the four cardinal headings, D is free, so the lines at multiples
  // of 90 (where sin 2φ is 0) get a value, while 15°, 45° and the rest stay empty.
  for (double heading = 0; heading < 360; heading += kCardStep) {
    const UnknownRow terms = TermsAt(heading);
    fit.card.push_back({heading, solved.Determines(terms)
                                     ? std::optional(Dot(terms, solved.solution))
                                     : std::nullopt});
  }
  return fit;
}

}  // namespace orvane::swing
