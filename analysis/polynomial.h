// Polynomials in s with real coefficients: the loop's transfer functions are ratios of them.
#pragma once

#include <complex>
#include <vector>

namespace marrowick::analysis {

class Polynomial {
public:
    Polynomial() = default;
    /// c[0] + c[1] s + c[2] s^2 + ...; zero leading (highest) coefficients are dropped.
    explicit Polynomial(std::vector<double> ascending);
    static Polynomial constant(double c) { return Polynomial({c}); }
    /// The polynomial s.
    static Polynomial s() { return Polynomial({0, 1}); }

    /// -1 for the zero polynomial.
    int degree() const { return int(m_c.size()) - 1; }
    const std::vector<double>& coefficients() const { return m_c; }
    /// The coefficient of s^k; 0 beyond the degree.
    double operator[](int k) const { return k >= 0 && k <= degree() ? m_c[std::size_t(k)] : 0; }

    double operator()(double x) const;
    std::complex<double> operator()(std::complex<double> s) const;
    Polynomial derivative() const;

    /// |p(j w)|^2 as a polynomial in x = w^2: p(jw) p(-jw) has only even powers of w.
    Polynomial squaredMagnitudeOnAxis() const;

    /// The roots, with their multiplicity, from Eigen's eigenvalues of the companion matrix of the
    /// polynomial with s scaled so that its coefficients are balanced; exact zero roots (zero low
    /// coefficients) are given as exactly 0. Empty for a constant.
    std::vector<std::complex<double>> roots() const;

    friend Polynomial operator+(const Polynomial& a, const Polynomial& b);
    friend Polynomial operator-(const Polynomial& a, const Polynomial& b);
    friend Polynomial operator*(const Polynomial& a, const Polynomial& b);
    friend Polynomial operator*(double k, const Polynomial& p);

private:
    std::vector<double> m_c;
};

/// num(s) / den(s).
struct Rational {
    Polynomial num;
    Polynomial den;
    std::complex<double> operator()(std::complex<double> s) const { return num(s) / den(s); }
};

} // namespace marrowick::analysis
