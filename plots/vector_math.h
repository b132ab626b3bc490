// exp, sin and cos of many values at once, through glibc's vector math library (libmvec) in the
// widest form this processor runs: the slow loops' settling curves need millions of each.
#pragma once

#include <cstddef>

namespace marrowick {

/// `result[i] = exp(x[i])` for i < count. Each value lies within 4 ulp of the exact one (glibc's
/// bound for its vector functions), so it may differ from std::exp's in the last bits.
void VectorExp(const double* x, double* result, std::size_t count);

/// `sine[i] = sin(x[i])`, `cosine[i] = cos(x[i])` for i < count, within 4 ulp like VectorExp.
void VectorSinCos(const double* x, double* sine, double* cosine, std::size_t count);

/// How many values the chosen form takes at once: 8 with AVX-512, 4 with AVX2, else 2 (SSE2).
int VectorMathWidth();

} // namespace marrowick
