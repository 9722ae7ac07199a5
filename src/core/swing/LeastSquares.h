#pragma once
// Least squares of a tall system with five unknowns, X·β ≈ y, by a one-sided Jacobi SVD:
// the columns of X are rotated until they are orthogonal, so the rank, the minimum-norm
// solution and what the rows cannot tell apart (the null space) come out without ever
// forming XᵀX, which would square the system's condition.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace orvane::swing {

inline constexpr std::size_t kUnknownCount = 5;
using UnknownRow = std::array<double, kUnknownCount>;

struct LeastSquares {
  /// The solution of least norm. Every least-squares solution agrees with it on what the
  /// rows determine; the rest of it is 0.
  UnknownRow solution{};
  /// An orthonormal basis of the combinations the rows do not see: the system's rank is
  /// kUnknownCount minus its size.
  std::vector<UnknownRow> nullSpace;

  /// Whether the rows fix the value of `combination`·β (a single unknown is the unit
  /// vector at its index): true when it has no part in the null space.
  bool Determines(const UnknownRow& combination) const;
};

/// `rows` and `values` have the same length (any, also 0). A singular value below a
/// millionth of the largest counts as zero: rounding of the sines at exact headings is
/// many orders below that, any heading layout that tells two terms apart far above it.
LeastSquares SolveLeastSquares(std::span<const UnknownRow> rows, std::span<const double> values);

/// a·b
double Dot(const UnknownRow& a, const UnknownRow& b);

}  // namespace orvane::swing
