// The program is built for baseline x86-64, so the wider forms are compiled for their own
// instruction sets and chosen once at run time from what the processor reports.
#include "plots/vector_math.h"

#include <algorithm>
#include <array>
#include <immintrin.h>

// glibc's vector function names (the x86-64 vector ABI): b = SSE2, d = AVX2, e = AVX-512;
// N2/N4/N8 the lanes, v one vector argument. They are glibc's, so reserved names are right here.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreserved-identifier"
#endif
extern "C" {
__m128d _ZGVbN2v_exp(__m128d x);
__m128d _ZGVbN2v_sin(__m128d x);
__m128d _ZGVbN2v_cos(__m128d x);
// The target attribute lets a 256-bit vector pass by value in a register, which baseline x86-64
// does not have; the 512-bit declarations below need theirs for the same reason.
__attribute__((target("avx2"))) __m256d _ZGVdN4v_exp(__m256d x);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d x);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d x);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_exp(__m512d x);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_sin(__m512d x);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_cos(__m512d x);
}
#ifdef __clang__
#pragma clang diagnostic pop
#endif

namespace marrowick {

namespace {

/// Whole vectors only: `count` is a multiple of the form's width.
using ExpKernel = void (*)(const double*, double*, std::size_t);
using SinCosKernel = void (*)(const double*, double*, double*, std::size_t);

// Steps two lanes at a time, so an odd count would read and write one element past the arrays. The
// unaligned loads and stores let callers pass arrays of any alignment.
void expSse2(const double* x, double* r, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 2)
        _mm_storeu_pd(r + i, _ZGVbN2v_exp(_mm_loadu_pd(x + i)));
}
void sinCosSse2(const double* x, double* s, double* c, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 2) {
        // Loaded once, before either store, so an output array may be the input array itself.
        const __m128d v = _mm_loadu_pd(x + i);
        _mm_storeu_pd(s + i, _ZGVbN2v_sin(v));
        _mm_storeu_pd(c + i, _ZGVbN2v_cos(v));
    }
}

// Compiled with AVX2 instructions, so it may run only after kernels() has found the processor
// supports them; elsewhere it would stop on an illegal instruction.
__attribute__((target("avx2"))) void expAvx2(const double* x, double* r, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 4)
        _mm256_storeu_pd(r + i, _ZGVdN4v_exp(_mm256_loadu_pd(x + i)));
}
__attribute__((target("avx2"))) void sinCosAvx2(const double* x, double* s, double* c,
                                                std::size_t count) {
    for (std::size_t i = 0; i < count; i += 4) {
        const __m256d v = _mm256_loadu_pd(x + i);
        _mm256_storeu_pd(s + i, _ZGVdN4v_sin(v));
        _mm256_storeu_pd(c + i, _ZGVdN4v_cos(v));
    }
}

__attribute__((target("avx512f"))) void expAvx512(const double* x, double* r, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 8)
        _mm512_storeu_pd(r + i, _ZGVeN8v_exp(_mm512_loadu_pd(x + i)));
}
__attribute__((target("avx512f"))) void sinCosAvx512(const double* x, double* s, double* c,
                                                     std::size_t count) {
    for (std::size_t i = 0; i < count; i += 8) {
        const __m512d v = _mm512_loadu_pd(x + i);
        _mm512_storeu_pd(s + i, _ZGVeN8v_sin(v));
        _mm512_storeu_pd(c + i, _ZGVeN8v_cos(v));
    }
}

// One instruction set's pair of functions with the width whose multiples both require; the three
// must change together.
struct Kernels {
    int width;
    ExpKernel exp;
    SinCosKernel sinCos;
};

const Kernels& kernels() {
    // A local static is initialised once, even when several threads make the first call together.
    static const Kernels chosen = [] {
        __builtin_cpu_init();
        // Widest first: processors with AVX-512F report AVX2 too, so the other order would never
        // reach the eight-lane form.
        if (__builtin_cpu_supports("avx512f"))
            return Kernels{8, expAvx512, sinCosAvx512};
        if (__builtin_cpu_supports("avx2"))
            return Kernels{4, expAvx2, sinCosAvx2};
        return Kernels{2, expSse2, sinCosSse2};
    }();
    return chosen;
}

// Size of the padded buffers for the tail; it must be no smaller than the largest width kernels()
// can return.
constexpr std::size_t kWidest = 8;

} // namespace

// Runs the whole vectors in place, then the remainder through a buffer. With 11 values and width
// 8, `whole` is 8 and the last 3 go in beside five zeros. A count of 0 returns before the buffer
// is used.
void VectorExp(const double* x, double* result, std::size_t count) {
    const Kernels& k = kernels();
    const std::size_t whole = count - count % std::size_t(k.width);
    k.exp(x, result, whole);
    if (whole == count)
        return;
    // The last few through one padded vector.
    std::array<double, kWidest> in{}, out{};
    std::copy(x + whole, x + count, in.begin());
    // One vector of the chosen width, so at width 4 the buffer's upper half stays unused.
    k.exp(in.data(), out.data(), std::size_t(k.width));
    // Copies back just the real values; the padding's results, exp(0) = 1, would otherwise land
    // past the end of `result`.
    std::copy(out.begin(), out.begin() + long(count - whole), result + whole);
}

void VectorSinCos(const double* x, double* sine, double* cosine, std::size_t count) {
    const Kernels& k = kernels();
    const std::size_t whole = count - count % std::size_t(k.width);
    k.sinCos(x, sine, cosine, whole);
    if (whole == count)
        return;
    // The same padding as in VectorExp, with a buffer for each output: 7 values at width 4 leave 3
    // for it.
    std::array<double, kWidest> in{}, s{}, c{};
    std::copy(x + whole, x + count, in.begin());
    k.sinCos(in.data(), s.data(), c.data(), std::size_t(k.width));
    std::copy(s.begin(), s.begin() + long(count - whole), sine + whole);
    std::copy(c.begin(), c.begin() + long(count - whole), cosine + whole);
}

int VectorMathWidth() {
    return kernels().width;
}

} // namespace marrowick
