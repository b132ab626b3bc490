// The settling plot's three curves, the decay envelopes and the frequency error, as formulas of
// time with their factors formed once.
#pragma once

#include "design/loop_design.h"

#include <cmath>

namespace marrowick {

/// Below this argument exp() is exactly 0 (its smallest subnormal lies at about -745.13), so
/// the value needs no call, and no trip through its slow subnormal path.
inline constexpr double kExpIsZeroBelow = -746.0;

/// How far apart the vector math's values and the scalar functions' may lie, relative to the
/// values' scale: glibc bounds both within a few ulp (2^-50), this allows a thousand times more.
inline constexpr double kVectorSlack = 0x1p-40;

class SettlingCurves {
public:
    explicit SettlingCurves(const LoopDesign& d)
        : m_zeta(d.DampingFactor)
        , m_naturalFreq(d.NaturalFreq)
        , m_jump(d.FreqStep / 50)
        , m_decayRate(-d.DampingFactor * d.NaturalFreq)
        , m_envelopeFactor(1 / (2 * (1 - m_zeta)))
        , m_responseFactor(1 / (1 - m_zeta))
        , m_damped(std::pow(1 - std::pow(m_zeta, 2), 0.5)) {}

    double exponent(double t) const { return t * m_decayRate; }
    static double decayOf(double exponent) {
        return exponent < kExpIsZeroBelow ? 0.0 : std::exp(exponent);
    }
    double phase(double t) const { return (m_naturalFreq * t) * m_damped; }

    double upper(double d) const { return (m_jump * m_envelopeFactor) * d; }
    /// Bit for bit the negative of upper(d): negation is exact, and a product's sign is the
    /// product of its factors' signs.
    double lower(double d) const { return ((-m_jump) * m_envelopeFactor) * d; }
    /// The frequency error from the decay and the sine and cosine of the phase.
    double response(double d, double sine, double cosine) const {
        return (m_jump *
                ((m_responseFactor * (0.5 * ((m_damped * sine) - (m_zeta * cosine)))) * d)) +
               (m_zeta * d);
    }
    double responseAt(double t, double d) const {
        if (d == 0 && std::isfinite(m_jump))
            return 0.0; // what the formula gives, without its sine and cosine
        const double p = phase(t);
        return response(d, std::sin(p), std::cos(p));
    }

    /// Bounds on how far a value moves when its decay, sine and cosine each move by up to
    /// kVectorSlack of their size, the roundings of the formula included.
    double envelopeSlack(double d) const {
        return std::fabs(m_jump * m_envelopeFactor) * std::fabs(d) * kVectorSlack;
    }
    double responseSlack(double d) const {
        return (0.5 * std::fabs(m_jump) * std::fabs(m_responseFactor) *
                    (std::fabs(m_damped) + std::fabs(m_zeta)) +
                std::fabs(m_zeta)) *
               std::fabs(d) * kVectorSlack;
    }

    /// The largest size of an envelope and of the response per unit of decay.
    double envelopeScale() const { return std::fabs(m_jump * m_envelopeFactor); }
    double responseScale() const {
        return 0.5 * std::fabs(m_jump) * std::fabs(m_responseFactor) *
                   (std::fabs(m_damped) + std::fabs(m_zeta)) +
               std::fabs(m_zeta);
    }
    /// A bound on how fast the exact response moves per second, per unit of its largest decay
    /// over the time: its derivative's terms, the phase moving at natural frequency * damped.
    double responseDrift() const {
        return 0.5 * std::fabs(m_jump) * std::fabs(m_responseFactor) *
                   (std::fabs(m_damped) + std::fabs(m_zeta)) *
                   (std::fabs(m_naturalFreq * m_damped) + std::fabs(m_decayRate)) +
               std::fabs(m_zeta) * std::fabs(m_decayRate);
    }

    /// The time after which every value lies within `tolerance` of 0; infinity where the
    /// curves do not decay.
    double flatAfter(double tolerance) const {
        const double bound = std::fabs(m_jump) * std::fabs(m_responseFactor) + std::fabs(m_zeta);
        if (!(m_decayRate < 0) || !std::isfinite(bound) || !std::isfinite(m_decayRate))
            return INFINITY;
        if (bound <= tolerance)
            return 0;
        return std::log(tolerance / bound) / m_decayRate;
    }

    bool jumpIsFinite() const { return std::isfinite(m_jump); }

private:
    double m_zeta;
    double m_naturalFreq;
    double m_jump;
    double m_decayRate;
    double m_envelopeFactor;
    double m_responseFactor;
    double m_damped;
};

} // namespace marrowick
