// What the loop's phase noise and reference spurs depend on beyond the loop itself: the
// reference oscillator's and the free-running VCO's phase-noise profiles, the PLL chip's figures
// of merit, the filter's temperature, the charge pump's leakage and up/down mismatch, and the
// offsets the noise is integrated over.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marrowick::analysis {

/// A point of a phase-noise profile: the single-sideband level at an offset from the carrier.
struct NoisePoint {
    double offsetHz = 0;
    double dbcHz = 0;
    friend bool operator==(const NoisePoint&, const NoisePoint&) = default;
};

/// Points at rising offsets. Between two points the level is linear in log10 of the offset (a
/// power law); beyond the first and the last it holds their level. Empty: no noise at all.
using NoiseProfile = std::vector<NoisePoint>;

struct NoiseInputs {
    /// The reference oscillator at its own frequency `referenceHz`.
    NoiseProfile reference = DefaultReferenceProfile();
    /// The free-running VCO at the output.
    NoiseProfile vco = DefaultVcoProfile();
    /// The reference oscillator's frequency (its profile's, a 10 MHz TCXO's by default); the
    /// phase detector's where empty (no R divider).
    std::optional<double> referenceHz = 10e6;
    /// The chip's normalised flat floor, dBc/Hz at 1 Hz phase-detector frequency and N = 1.
    double fomDbcHz = -221;
    /// The chip's normalised flicker noise, dBc/Hz at 10 kHz offset from a 1 GHz output.
    double fomFlickerDbcHz = -118;
    double temperatureK = 300;
    // The charge pump, one description for the spurs, the noise and the lock simulation.
    /// The charge pump's steady leakage, drawn out of the filter.
    double leakageNa = 1;
    /// (I_up - I_down) / Icp, percent.
    double mismatchPercent = 2;
    /// How long the detector keeps both pumps on after the later edge.
    double resetPulseNs = 3;
    double bandLowHz = 1e3, bandHighHz = 10e6; ///< the offsets the noise is integrated over

    static NoiseProfile DefaultReferenceProfile();
    static NoiseProfile DefaultVcoProfile();
    friend bool operator==(const NoiseInputs&, const NoiseInputs&) = default;
};

/// The reference divider R = f_osc / f_PFD: 1 where the oscillator runs at `phaseDetectorHz`.
double ReferenceDivider(const NoiseInputs& inputs, double phaseDetectorHz);

/// The level of `profile` at `offsetHz`, dBc/Hz; -infinity for an empty profile.
double ProfileLevel(const NoiseProfile& profile, double offsetHz);

/// What is wrong with `inputs`, in a sentence for the user (the first fault found); empty where
/// they can be analysed.
std::optional<std::string> NoiseInputsProblem(const NoiseInputs& inputs);

} // namespace marrowick::analysis
