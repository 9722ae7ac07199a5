#include "LeastSquares.h"

#include <algorithm>
#include <cmath>

namespace orvane::swing {

namespace {

constexpr double kRankTolerance = 1e-6;
// A combination whose part in the null space is below this (relative to its length) is
// determined; exact layouts leave parts of rounding size, about 1e-16.
constexpr double kDeterminedTolerance = 1e-9;
constexpr int kMaxSweeps = 60;

// Matrices kUnknownCount wide, row after row.
using Matrix = std::vector<double>;

/// Column p · column q.
double ColumnDot(const Matrix& m, std::size_t p, std::size_t q) {
  double sum = 0;
  for (std::size_t row = 0; row < m.size(); row += kUnknownCount) sum += m[row + p] * m[row + q];
  return sum;
}

/// Turns columns p and q of `m` by the angle whose cosine is c and sine s.
void Rotate(Matrix& m, std::size_t p, std::size_t q, double c, double s) {
  for (std::size_t row = 0; row < m.size(); row += kUnknownCount) {
    const double mp = m[row + p], mq = m[row + q];
    m[row + p] = c * mp - s * mq;
    m[row + q] = s * mp + c * mq;
  }
}

}  // namespace

double Dot(const UnknownRow& a, const UnknownRow& b) {
  double sum = 0;
  for (std::size_t i = 0; i < kUnknownCount; ++i) sum += a[i] * b[i];
  return sum;
}

bool LeastSquares::Determines(const UnknownRow& combination) const {
  double hidden = 0;
  for (const UnknownRow& n : nullSpace) hidden += Dot(n, combination) * Dot(n, combination);
  return std::sqrt(hidden) <= kDeterminedTolerance * std::sqrt(Dot(combination, combination));
}

LeastSquares SolveLeastSquares(std::span<const UnknownRow> rows, std::span<const double> values) {
  Matrix a;
  for (const UnknownRow& row : rows) a.insert(a.end(), row.begin(), row.end());
  Matrix v(kUnknownCount * kUnknownCount, 0.0);
  for (std::size_t i = 0; i < kUnknownCount; ++i) v[i * kUnknownCount + i] = 1;

  // Hestenes' sweeps: each pair of columns is turned until the two are orthogonal.
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    bool turned = false;
    for (std::size_t p = 0; p + 1 < kUnknownCount; ++p) {
      for (std::size_t q = p + 1; q < kUnknownCount; ++q) {
        const double alpha = ColumnDot(a, p, p), beta = ColumnDot(a, q, q);
        const double gamma = ColumnDot(a, p, q);
        if (std::fabs(gamma) <= 1e-15 * std::sqrt(alpha * beta)) continue;
        const double zeta = (beta - alpha) / (2 * gamma);
        const double t = std::copysign(1.0, zeta) / (std::fabs(zeta) + std::hypot(1.0, zeta));
        const double c = 1 / std::hypot(1.0, t), s = c * t;
        Rotate(a, p, q, c, s);
        Rotate(v, p, q, c, s);
        turned = true;
      }
    }
    if (!turned) break;
  }

  // Now X·V = A with orthogonal columns: column k of A is σₖ·uₖ, column k of V is vₖ.
  std::array<double, kUnknownCount> sigma{};
  for (std::size_t k = 0; k < kUnknownCount; ++k) sigma[k] = std::sqrt(ColumnDot(a, k, k));
  const double largest = *std::max_element(sigma.begin(), sigma.end());
  LeastSquares result;
  for (std::size_t k = 0; k < kUnknownCount; ++k) {
    UnknownRow vk;
    for (std::size_t i = 0; i < kUnknownCount; ++i) vk[i] = v[i * kUnknownCount + k];
    if (largest == 0 || sigma[k] <= kRankTolerance * largest) {
      result.nullSpace.push_back(vk);
      continue;
    }
    // β = Σ vₖ (uₖ·y) / σₖ over the singular values that count.
    double projection = 0;
    for (std::size_t r = 0; r < values.size(); ++r)
      projection += a[r * kUnknownCount + k] * values[r];
    for (std::size_t i = 0; i < kUnknownCount; ++i)
      result.solution[i] += vk[i] * projection / (sigma[k] * sigma[k]);
  }
  return result;
}

}  // namespace orvane::swing
