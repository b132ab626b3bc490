// Polynomials in s with real coefficients: the loop's transfer functions are ratios of them.
#pragma once

#include <array>
#include <complex>
#include <initializer_list>
#include <span>
#include <vector>

namespace marrowick::analysis {

class Polynomial {
public:
    Polynomial() = default;
    Polynomial(const Polynomial& other);
    Polynomial(Polynomial&& other) noexcept;
    Polynomial& operator=(const Polynomial& other);
    Polynomial& operator=(Polynomial&& other) noexcept;
    ~Polynomial() = default;
    /// c[0] + c[1] s + c[2] s^2 + ...; zero leading (highest) coefficients are dropped.
    Polynomial(std::initializer_list<double> ascending)
        : Polynomial(std::span<const double>(ascending.begin(), ascending.size())) {}
    explicit Polynomial(std::span<const double> ascending);
    static Polynomial constant(double c) { return Polynomial({c}); }
    /// The polynomial s.
    static Polynomial s() { return Polynomial({0, 1}); }

    /// -1 for the zero polynomial.
    int degree() const { return m_size - 1; }
    std::span<const double> coefficients() const { return {data(), std::size_t(m_size)}; }
    /// The coefficient of s^k; 0 beyond the degree.
    double operator[](int k) const { return k >= 0 && k < m_size ? data()[k] : 0; }

    /// The polynomial with coefficients f(k, c_k).
    template <typename F> Polynomial mapped(F f) const {
        Polynomial result = *this;
        double* c = result.data();
        for (int k = 0; k < m_size; ++k)
            c[k] = f(k, c[k]);
        result.trim();
        return result;
    }

    double operator()(double x) const;
    std::complex<double> operator()(std::complex<double> s) const;
    Polynomial derivative() const;

    /// E and O with p(j w) = E(w^2) + j w O(w^2): the even and the odd coefficients, their signs
    /// alternating with the power of j.
    struct PartsOnAxis;
    PartsOnAxis partsOnAxis() const;

    /// |p(j w)|^2 as a polynomial in x = w^2: p(jw) p(-jw) has only even powers of w.
    Polynomial squaredMagnitudeOnAxis() const;

    /// The roots, with their multiplicity, of the polynomial with s scaled so that its
    /// coefficients are balanced: up to degree kSmallDegreeLimit by closed forms and the
    /// Aberth-Ehrlich iteration (small_degree_roots.h), else, or where that does not settle, as
    /// eigenvalueRoots() gives them. Exact zero roots (zero low coefficients) are given as exactly
    /// 0. Empty for a constant or where a coefficient is not finite; only the zero roots where
    /// the eigenvalues do not converge.
    std::vector<std::complex<double>> roots() const;
    /// The roots from Eigen's eigenvalues of the balanced companion matrix, whatever the degree:
    /// the reference the iteration is held to.
    std::vector<std::complex<double>> eigenvalueRoots() const;

    friend Polynomial operator+(const Polynomial& a, const Polynomial& b);
    friend Polynomial operator-(const Polynomial& a, const Polynomial& b);
    friend Polynomial operator*(const Polynomial& a, const Polynomial& b);
    friend Polynomial operator*(double k, const Polynomial& p);

private:
    std::vector<std::complex<double>> rootsBy(bool eigenvaluesOnly) const;

    // The loop's polynomials have a handful of coefficients: they are kept in place, and only a
    // longer one goes to the heap, so that the arithmetic allocates nothing. The places past the
    // degree may be unset; copies take the block whole, as bytes.
    static constexpr int kInline = 8;

    /// combine(a_k, b_k) for each power, a_k or b_k taken as 0 beyond its polynomial's degree.
    template <typename Combine>
    static Polynomial combined(const Polynomial& a, const Polynomial& b, Combine combine);

    /// `count` zero coefficients, to be filled in and then trimmed.
    static Polynomial zeros(int count);
    /// Drops zero leading coefficients.
    void trim() {
        if (m_size > kInline)
            trimSpilled();
        else
            while (m_size > 0 && m_inline[std::size_t(m_size - 1)] == 0)
                --m_size;
    }
    void trimSpilled();
    const double* data() const { return m_size > kInline ? m_spill.data() : m_inline.data(); }
    double* data() { return m_size > kInline ? m_spill.data() : m_inline.data(); }

    int m_size = 0;
    std::array<double, kInline> m_inline; // NOLINT(*-member-init): set as needed
    std::vector<double> m_spill;
};

struct Polynomial::PartsOnAxis {
    Polynomial even, odd;
};

/// num(s) / den(s).
struct Rational {
    Polynomial num;
    Polynomial den;
    std::complex<double> operator()(std::complex<double> s) const { return num(s) / den(s); }
};

} // namespace marrowick::analysis
