#include "analysis/polynomial.h"

#include <algorithm>
#include <cmath>
#include <unsupported/Eigen/Polynomials>

namespace marrowick::analysis {

Polynomial::Polynomial(std::vector<double> ascending)
    : m_c(std::move(ascending)) {
    while (!m_c.empty() && m_c.back() == 0)
        m_c.pop_back();
}

double Polynomial::operator()(double x) const {
    double value = 0;
    for (auto c = m_c.rbegin(); c != m_c.rend(); ++c)
        value = value * x + *c;
    return value;
}

std::complex<double> Polynomial::operator()(std::complex<double> s) const {
    std::complex<double> value = 0;
    for (auto c = m_c.rbegin(); c != m_c.rend(); ++c)
        value = value * s + *c;
    return value;
}

Polynomial Polynomial::derivative() const {
    std::vector<double> d;
    for (std::size_t k = 1; k < m_c.size(); ++k)
        d.push_back(double(k) * m_c[k]);
    return Polynomial(std::move(d));
}

Polynomial Polynomial::squaredMagnitudeOnAxis() const {
    // p(jw) = E(w^2) + j w O(w^2), with E and O from the even and odd coefficients (their signs
    // alternating with the power of j); |p|^2 = E^2 + x O^2.
    std::vector<double> even, odd;
    for (std::size_t k = 0; k < m_c.size(); ++k) {
        const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
        (k % 2 == 0 ? even : odd).push_back(sign * m_c[k]);
    }
    const Polynomial e(even), o(odd);
    return e * e + Polynomial::s() * (o * o);
}

std::vector<std::complex<double>> Polynomial::roots() const {
    std::vector<std::complex<double>> found;
    std::size_t low = 0;
    while (low < m_c.size() && m_c[low] == 0) {
        found.emplace_back(0.0);
        ++low;
    }
    const int n = degree() - int(low);
    if (n <= 0)
        return found;
    // s = scale * u, with scale the geometric mean of the roots' sizes: the polynomial in u has
    // its first and last coefficients of one size.
    const double scale = std::pow(std::fabs(m_c[low] / m_c.back()), 1.0 / n);
    Eigen::VectorXd c(n + 1);
    double power = 1;
    for (int k = 0; k <= n; ++k) {
        c[k] = m_c[low + std::size_t(k)] * power;
        power *= scale;
    }
    c /= c[n];
    Eigen::PolynomialSolver<double, Eigen::Dynamic> solver(c);
    for (const std::complex<double>& u : solver.roots())
        found.push_back(u * scale);
    return found;
}

Polynomial operator+(const Polynomial& a, const Polynomial& b) {
    std::vector<double> c(std::max(a.coefficients().size(), b.coefficients().size()), 0.0);
    for (int k = 0; k <= a.degree(); ++k)
        c[std::size_t(k)] += a[k];
    for (int k = 0; k <= b.degree(); ++k)
        c[std::size_t(k)] += b[k];
    return Polynomial(std::move(c));
}

Polynomial operator-(const Polynomial& a, const Polynomial& b) {
    return a + (-1.0) * b;
}

Polynomial operator*(const Polynomial& a, const Polynomial& b) {
    if (a.degree() < 0 || b.degree() < 0)
        return {};
    const std::vector<double>& x = a.coefficients();
    const std::vector<double>& y = b.coefficients();
    std::vector<double> c(x.size() + y.size() - 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < y.size(); ++j)
            c[i + j] += x[i] * y[j];
    return Polynomial(std::move(c));
}

Polynomial operator*(double k, const Polynomial& p) {
    std::vector<double> c = p.coefficients();
    for (double& x : c)
        x *= k;
    return Polynomial(std::move(c));
}

} // namespace marrowick::analysis
