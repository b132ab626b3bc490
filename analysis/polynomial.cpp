#include "analysis/polynomial.h"

#include "analysis/small_degree_roots.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace marrowick::analysis {

namespace {

/// The powers of two c_B and r_B that balance a row and a column of these norms (Parlett and
/// Reinsch): false when they are balanced already, as judged by the 0.95 rule.
bool unbalanced(double colNorm, double rowNorm, double& colScale, double& rowScale) {
    if (colNorm == 0 || rowNorm == 0 || !std::isfinite(colNorm) || !std::isfinite(rowNorm))
        return false;
    const double sum = colNorm + rowNorm;
    colScale = 1;
    // The sigma with 2^(2 sigma - 1) < rowNorm / colNorm <= 2^(2 sigma + 1): raised until an upper
    // bound, then lowered.
    double scout = colNorm;
    while (scout < rowNorm / 2) {
        colScale *= 2;
        scout *= 4;
    }
    scout = colNorm * (colScale / 2) * colScale;
    while (scout >= rowNorm) {
        colScale /= 2;
        scout /= 4;
    }
    if (!(rowNorm + 2 * scout < 0.95 * sum * colScale))
        return false;
    rowScale = 1 / colScale;
    return true;
}

// Up to this degree the eigenvalue problem's matrices live on the stack; beyond it, on the heap.
constexpr int kInPlaceDegree = 16;

template <int MaxDegree>
using Square =
    Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, MaxDegree, MaxDegree>;
template <int MaxDegree>
using Column = Eigen::Matrix<double, Eigen::Dynamic, 1, Eigen::ColMajor,
                             MaxDegree == Eigen::Dynamic ? Eigen::Dynamic : MaxDegree + 1, 1>;

/// A companion matrix of the monic u^n + c[n-1] u^(n-1) + ... + c[0], n >= 2, balanced by
/// diagonal similarities of powers of two, which change no digit of its eigenvalues and keep the
/// QR iteration's rounding small: Eigen's polynomial solver balances its form, ones below the
/// diagonal and -c in the last column, the same way.
template <int MaxDegree> Square<MaxDegree> balancedCompanion(const Column<MaxDegree>& c) {
    const Eigen::Index n = c.size() - 1;
    Column<MaxDegree> column = -c.head(n);                    // the last column
    Column<MaxDegree> below = Column<MaxDegree>::Ones(n - 1); // the subdiagonal
    for (bool converged = false; !converged;) {
        converged = true;
        double colScale = 1, rowScale = 1;
        // The first row and column, less the diagonal.
        if (unbalanced(std::fabs(below[0]), std::fabs(column[0]), colScale, rowScale)) {
            converged = false;
            below[0] *= colScale;
            column[0] *= rowScale;
        }
        for (Eigen::Index i = 1; i + 1 < n; ++i) {
            const double rowNorm = std::fabs(below[i - 1]) + std::fabs(column[i]);
            if (unbalanced(std::fabs(below[i]), rowNorm, colScale, rowScale)) {
                converged = false;
                below[i] *= colScale;
                below[i - 1] *= rowScale;
                column[i] *= rowScale;
            }
        }
        // The last row and column.
        const double colNorm = column.head(n - 1).cwiseAbs().sum();
        if (unbalanced(colNorm, std::fabs(below[n - 2]), colScale, rowScale)) {
            converged = false;
            column.head(n - 1) *= colScale;
            below[n - 2] *= rowScale;
        }
    }
    // Turned over its antidiagonal, -c in the first row from c[n-1] on and the ones below the
    // diagonal again: still upper Hessenberg and as balanced, and the form on which the QR
    // iteration settles the loops' roots in fewer steps.
    Square<MaxDegree> companion = Square<MaxDegree>::Zero(n, n);
    companion.diagonal(-1) = below.reverse();
    companion.row(0) = column.reverse().transpose();
    return companion;
}

/// c[0] + c[1] z + ..., evaluated as Eigen's poly_eval does: by Horner's rule inside the unit
/// circle, and from the highest coefficient with 1 / z outside it, where Horner's rule loses
/// digits to the large powers.
template <typename Coefficients>
std::complex<double> stableValue(const Coefficients& c, std::complex<double> z) {
    const Eigen::Index n = c.size() - 1;
    if (std::norm(z) <= 1) {
        std::complex<double> value = c[n];
        for (Eigen::Index k = n - 1; k >= 0; --k)
            value = value * z + c[k];
        return value;
    }
    const std::complex<double> inverse = 1.0 / z;
    std::complex<double> value = c[0];
    for (Eigen::Index k = 1; k <= n; ++k)
        value = value * inverse + c[k];
    return value * std::pow(z, std::complex<double>(double(n)));
}

/// The eigenvalues of the companion matrix of monic `c`, as Eigen's EigenSolver gives them without
/// its eigenvectors: the real Schur form of the matrix scaled to a largest entry of 1, by Eigen's
/// Francis QR steps (a companion matrix is upper Hessenberg already, which the solver's
/// Hessenberg reduction would leave exactly as it is), and each eigenvalue read off its 1 x 1 or
/// 2 x 2 diagonal block as the solver reads it. False when the iteration does not converge or an
/// eigenvalue is not finite.
template <int MaxDegree>
bool companionEigenvalues(const Column<MaxDegree>& c, std::vector<std::complex<double>>& found) {
    const Square<MaxDegree> companion = balancedCompanion<MaxDegree>(c);
    const double size = companion.cwiseAbs().maxCoeff();
    const Eigen::Index n = companion.rows();
    Eigen::RealSchur<Square<MaxDegree>> schur(n);
    if (size < std::numeric_limits<double>::min()) {
        found.insert(found.end(), std::size_t(n), 0.0);
        return true;
    }
    const Square<MaxDegree> unit = companion / size;
    schur.computeFromHessenberg(unit, unit, false);
    if (schur.info() != Eigen::Success)
        return false;
    const Square<MaxDegree> t = schur.matrixT() * size;
    for (Eigen::Index i = 0; i < n;) {
        if (i == n - 1 || t(i + 1, i) == 0) {
            found.emplace_back(t(i, i));
            ++i;
            continue;
        }
        // sqrt|p^2 + t(i+1,i) t(i,i+1)| without overflow.
        const double p = 0.5 * (t(i, i) - t(i + 1, i + 1));
        const double largest =
            std::max({std::fabs(p), std::fabs(t(i + 1, i)), std::fabs(t(i, i + 1))});
        const double p0 = p / largest, t0 = t(i + 1, i) / largest, t1 = t(i, i + 1) / largest;
        const double z = largest * std::sqrt(std::fabs(p0 * p0 + t0 * t1));
        found.emplace_back(t(i + 1, i + 1) + p, z);
        found.emplace_back(t(i + 1, i + 1) + p, -z);
        i += 2;
    }
    return std::all_of(found.end() - n, found.end(), [](std::complex<double> r) {
        return std::isfinite(r.real()) && std::isfinite(r.imag());
    });
}

/// The roots of c[0] + ... + c[n] s^n with c[0] and c[n] non-zero, appended to `found`: for a
/// low degree by AppendSmallDegreeRoots unless `eigenvaluesOnly` or it does not settle, else as
/// the eigenvalues of the companion matrix.
template <int MaxDegree>
void appendRoots(std::span<const double> coefficients, std::vector<std::complex<double>>& found,
                 bool eigenvaluesOnly) {
    const auto n = Eigen::Index(coefficients.size()) - 1;
    // s = scale * u, with scale the power of two nearest the geometric mean of the roots' sizes:
    // the polynomial in u has its first and last coefficients of about one size, and its
    // coefficients are the given ones to the last digit.
    const int exponent = std::ilogb(coefficients.front()) - std::ilogb(coefficients.back());
    const double scale = std::ldexp(1.0, int(std::lround(double(exponent) / double(n))));
    Column<MaxDegree> c(n + 1);
    double power = 1;
    for (Eigen::Index k = 0; k <= n; ++k) {
        c[k] = coefficients[std::size_t(k)] * power;
        power *= scale;
    }
    const std::size_t start = found.size();
    // The iteration's polish takes the scaled coefficients, exact, rather than the monic ones,
    // which are rounded.
    if (!eigenvaluesOnly && n >= 2 && n <= kSmallDegreeLimit &&
        AppendSmallDegreeRoots(std::span<const double>(c.data(), std::size_t(n + 1)), found)) {
        for (auto u = found.begin() + std::ptrdiff_t(start); u != found.end(); ++u)
            *u *= scale;
        return;
    }
    c /= c[n];
    if (n == 1) {
        found.emplace_back(-c[0] * scale);
        return;
    }
    if (!companionEigenvalues<MaxDegree>(c, found)) {
        found.resize(start);
        return;
    }
    // An imaginary part far below the real part that leaves the polynomial no larger when
    // dropped is rounding noise: the root is real.
    const double coarse = std::ldexp(std::numeric_limits<double>::epsilon(), 2 * int(n + 2));
    for (auto u = found.begin() + std::ptrdiff_t(start); u != found.end(); ++u) {
        if (u->imag() != 0 && std::fabs(u->imag()) <= std::fabs(u->real()) * coarse &&
            std::abs(stableValue(c, u->real())) <= std::abs(stableValue(c, *u)))
            *u = u->real();
        *u *= scale;
    }
}

} // namespace

Polynomial::Polynomial(std::span<const double> ascending)
    : m_size(int(ascending.size())) {
    if (m_size > kInline)
        m_spill.assign(ascending.begin(), ascending.end());
    else
        std::copy(ascending.begin(), ascending.end(), m_inline.begin());
    trim();
}

Polynomial::Polynomial(const Polynomial& other)
    : m_size(other.m_size)
    , m_spill(other.m_spill) {
    std::memcpy(m_inline.data(), other.m_inline.data(), sizeof m_inline);
}

Polynomial::Polynomial(Polynomial&& other) noexcept
    : m_size(other.m_size)
    , m_spill(std::move(other.m_spill)) {
    std::memcpy(m_inline.data(), other.m_inline.data(), sizeof m_inline);
}

Polynomial& Polynomial::operator=(const Polynomial& other) {
    if (this != &other) {
        m_size = other.m_size;
        m_spill = other.m_spill;
        std::memcpy(m_inline.data(), other.m_inline.data(), sizeof m_inline);
    }
    return *this;
}

Polynomial& Polynomial::operator=(Polynomial&& other) noexcept {
    if (this != &other) {
        m_size = other.m_size;
        m_spill = std::move(other.m_spill);
        std::memcpy(m_inline.data(), other.m_inline.data(), sizeof m_inline);
    }
    return *this;
}

Polynomial Polynomial::zeros(int count) {
    Polynomial p;
    p.m_size = count;
    if (count > kInline)
        p.m_spill.assign(std::size_t(count), 0.0);
    else
        p.m_inline.fill(0.0);
    return p;
}

void Polynomial::trimSpilled() {
    int size = m_size;
    while (size > 0 && m_spill[std::size_t(size - 1)] == 0)
        --size;
    if (size <= kInline) {
        std::copy(m_spill.begin(), m_spill.begin() + size, m_inline.data());
        m_spill = {};
    }
    m_size = size;
}

double Polynomial::operator()(double x) const {
    const double* c = data();
    double value = 0;
    for (int k = m_size - 1; k >= 0; --k)
        value = value * x + c[k];
    return value;
}

std::complex<double> Polynomial::operator()(std::complex<double> s) const {
    const double* c = data();
    std::complex<double> value = 0;
    for (int k = m_size - 1; k >= 0; --k)
        value = value * s + c[k];
    return value;
}

Polynomial Polynomial::derivative() const {
    if (m_size <= 1)
        return {};
    Polynomial d = zeros(m_size - 1);
    const double* c = data();
    double* out = d.data();
    for (int k = 1; k < m_size; ++k)
        out[k - 1] = double(k) * c[k];
    d.trim();
    return d;
}

Polynomial::PartsOnAxis Polynomial::partsOnAxis() const {
    PartsOnAxis parts{zeros((m_size + 1) / 2), zeros(m_size / 2)};
    const double* c = data();
    for (int k = 0; k < m_size; ++k) {
        const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
        (k % 2 == 0 ? parts.even : parts.odd).data()[k / 2] = sign * c[k];
    }
    parts.even.trim();
    parts.odd.trim();
    return parts;
}

Polynomial Polynomial::squaredMagnitudeOnAxis() const {
    // p(jw) p(-jw) = sum over i, k of p_i p_k j^(i+k) (-1)^k w^(i+k): the terms of odd i + k
    // cancel in pairs, and i + k = 2m gives (-1)^(m+k) p_i p_k x^m.
    if (m_size == 0)
        return {};
    Polynomial sum = zeros(m_size);
    const double* c = data();
    double* out = sum.data();
    for (int i = 0; i < m_size; ++i)
        for (int k = i % 2; k < m_size; k += 2) {
            const int m = (i + k) / 2;
            out[m] += (m + k) % 2 == 0 ? c[i] * c[k] : -(c[i] * c[k]);
        }
    sum.trim();
    return sum;
}

std::vector<std::complex<double>> Polynomial::roots() const {
    return rootsBy(false);
}

std::vector<std::complex<double>> Polynomial::eigenvalueRoots() const {
    return rootsBy(true);
}

std::vector<std::complex<double>> Polynomial::rootsBy(bool eigenvaluesOnly) const {
    std::vector<std::complex<double>> found;
    const std::span<const double> c = coefficients();
    if (!std::ranges::all_of(c, [](double x) { return std::isfinite(x); }))
        return found;
    std::size_t low = 0;
    while (low < c.size() && c[low] == 0)
        ++low;
    found.reserve(c.empty() ? 0 : c.size() - 1);
    found.resize(low, 0.0);
    if (low + 1 >= c.size())
        return found;
    if (c.size() - low <= kInPlaceDegree + 1)
        appendRoots<kInPlaceDegree>(c.subspan(low), found, eigenvaluesOnly);
    else
        appendRoots<Eigen::Dynamic>(c.subspan(low), found, eigenvaluesOnly);
    return found;
}

template <typename Combine>
Polynomial Polynomial::combined(const Polynomial& a, const Polynomial& b, Combine combine) {
    const int common = std::min(a.m_size, b.m_size);
    Polynomial result = zeros(std::max(a.m_size, b.m_size));
    double* c = result.data();
    const double* x = a.data();
    const double* y = b.data();
    for (int k = 0; k < common; ++k)
        c[k] = combine(x[k], y[k]);
    for (int k = common; k < a.m_size; ++k)
        c[k] = x[k];
    for (int k = common; k < b.m_size; ++k)
        c[k] = combine(0.0, y[k]);
    result.trim();
    return result;
}

Polynomial operator+(const Polynomial& a, const Polynomial& b) {
    return Polynomial::combined(a, b, [](double x, double y) { return x + y; });
}

Polynomial operator-(const Polynomial& a, const Polynomial& b) {
    return Polynomial::combined(a, b, [](double x, double y) { return x - y; });
}

Polynomial operator*(const Polynomial& a, const Polynomial& b) {
    if (a.m_size == 0 || b.m_size == 0)
        return {};
    Polynomial product = Polynomial::zeros(a.m_size + b.m_size - 1);
    double* c = product.data();
    const double* x = a.data();
    const double* y = b.data();
    for (int i = 0; i < a.m_size; ++i)
        for (int j = 0; j < b.m_size; ++j)
            c[i + j] += x[i] * y[j];
    product.trim();
    return product;
}

Polynomial operator*(double k, const Polynomial& p) {
    Polynomial scaled = p;
    double* c = scaled.data();
    for (int i = 0; i < scaled.m_size; ++i)
        c[i] *= k;
    scaled.trim();
    return scaled;
}

} // namespace marrowick::analysis
