// The roots of the loop's low-degree polynomials without an eigenvalue problem: closed forms for
// degrees 1 and 2, the Aberth-Ehrlich iteration for 3 to kSmallDegreeLimit.
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace marrowick::analysis {

inline constexpr int kSmallDegreeLimit = 8;

/// Appends the n roots of c[0] + c[1] u + ... + c[n] u^n (c[0] and c[n] non-zero, 1 <= n <=
/// kSmallDegreeLimit, every coefficient finite, of sizes the scaling of u has balanced) and
/// returns true; appends nothing and returns false where the iteration does not settle within
/// its bound, or where its roots do not come out as real ones and conjugate pairs. Each root is
/// polished by a Newton step in long double on these coefficients. Real roots are exactly real,
/// each pair exactly conjugate, the one of positive imaginary part first.
bool AppendSmallDegreeRoots(std::span<const double> coefficients,
                            std::vector<std::complex<double>>& found);

} // namespace marrowick::analysis
