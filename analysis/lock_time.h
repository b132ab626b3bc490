// The loop's real lock time: the settling of the output frequency after the divide ratio steps,
// from the closed loop's poles and residues.
#pragma once

#include "analysis/polynomial.h"

#include <complex>
#include <limits>
#include <optional>
#include <vector>

namespace marrowick::analysis {

/// The unit-step response y(t) of a stable closed loop T(s), as 1 - y(t) = (1 - T(0)) minus a sum
/// over its poles: a simple pole p gives r / p e^{p t} with r its residue; poles that lie closer
/// together than rounding can tell apart (a repeated pole) are taken as one group, whose term is
/// the divided difference of T(z) e^{z t} / z over them.
class StepResponse {
public:
    /// The output frequency's step, Freq_stop - Freq_start, in Hz.
    double freqStep() const { return m_freqStep; }
    /// 1 - y(t).
    double remainder(double t) const;
    /// The envelope: a bound on |1 - y| that does not rise for t >= monotoneFrom().
    double bound(double t) const;
    double monotoneFrom() const { return m_monotoneFrom; }

private:
    /// A simple pole p, real or of the upper half plane (standing for its conjugate too), whose
    /// term in y(t) is c e^{p t} with c the residue of T(s) / s there, and its first two
    /// derivatives c p e^{p t} and c p^2 e^{p t}.
    struct Simple {
        std::complex<double> pole;
        std::complex<double> value, slope, curvature; // c, c p, c p^2
        double weight = 1;                            // 2 for a pole of the upper half plane
        double valueSize = 0;                         // weight |c|
        double curvatureSize = 0;                     // weight |c p^2|
        double logSize = 0;                           // log valueSize
    };
    /// A run of poles treated together.
    struct Group {
        std::vector<std::complex<double>> poles;
        /// The last row of h(J), h(J) J and h(J) J^2, h(z) = T(z) / (z prod of the other
        /// poles' factors), J the lower bidiagonal matrix of the group's poles: row times the
        /// first column of exp(J t) gives the group's term in y(t) and its first two derivatives.
        std::vector<std::complex<double>> value, slope, curvature;
        double weight = 1; // 2 for a group of the upper half plane, standing for its conjugate
        double decay = 0;  // the largest real part of its poles
    };

    friend std::optional<StepResponse> SolveStepResponse(const Rational& closed, double freqStep);
    friend std::optional<double> FindLockTime(const StepResponse& response, double tolerance);

    struct Sample {
        double remainder = 0, slope = 0, curvatureBound = 0;
        double fastestDecay = 0; // the largest |Re p| of the terms taken
        double skippedDecay = 0; // and of those left out
    };
    /// The terms whose size lies below e^logNegligible at t are left out: they cannot change a
    /// comparison with a tolerance far above that.
    Sample sample(double t, double logNegligible = -std::numeric_limits<double>::infinity()) const;
    double envelope(double t, double logNegligible) const;
    /// The longest step back from t over which every term left out at t stays below
    /// e^logLimit.
    double stepLeavingOut(double t, double logNegligible, double logLimit) const;

    double m_freqStep = 0;
    double m_offset = 0; // 1 - T(0)
    std::vector<Simple> m_simple;
    std::vector<Group> m_groups;
    double m_monotoneFrom = 0;
    double m_fastest = 0; // the largest |p|
};

/// Empty when the loop does not settle: T(s) not proper, or a pole in the right half plane or on
/// the imaginary axis that its numerator does not cancel.
std::optional<StepResponse> SolveStepResponse(const Rational& closed, double freqStep);

/// f(t) - Freq_stop = -FreqStep (1 - y(t)), in Hz, t in s after the step.
double FrequencyErrorAt(const StepResponse& response, double t);

/// The last instant (s) at which |f(t) - Freq_stop| equals the tolerance (Hz): from then on the
/// error stays below it. 0 when the error starts at or below the tolerance and never rises to it;
/// empty when the loop does not settle, or the tolerance is not positive or not finite, or the
/// final error 1 - T(0) is not below it.
std::optional<double> FindLockTime(const StepResponse& response, double tolerance);
std::optional<double> FindLockTime(const Rational& closed, double freqStep, double tolerance);

} // namespace marrowick::analysis
