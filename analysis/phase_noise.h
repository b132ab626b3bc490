// The output phase noise of the loop as built, source by source, its integral over a band of
// offsets as rms phase error and jitter, and the reference spurs the charge pump leaves.
//
// Each source reaches the output through the loop's own transfer functions (G, T = G / (1 + G)):
// the reference as |N T|^2 (after an R divider's 20 log10(f_osc / f_PFD)), the PLL chip's floor
// and flicker from its figures of merit as |T|^2, the VCO as |1 / (1 + G)|^2, and each filter
// resistor's thermal noise through the network to the VCO's input, the VCO (2 pi Kvco / s) and
// 1 / (1 + G). After Banerjee, "PLL Performance, Simulation and Design", chapters on the loop's
// noise sources and their transfer functions.
#pragma once

#include "analysis/loop_parts.h"
#include "analysis/noise_inputs.h"
#include "design/loop_design.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace marrowick::analysis {

/// The loop whose noise is analysed.
struct NoiseLoop {
    FilterParts parts;
    LoopGains gains;            ///< the divide ratio puts the output at outputHz
    double phaseDetectorHz = 0; ///< f_PFD
    double outputHz = 0;        ///< the carrier, Freq_stop
    double pumpCurrentA = 0;    ///< Icp
};

/// The record's loop at Freq_stop with `parts` fitted.
NoiseLoop NoiseLoopOf(const LoopDesign& design, const FilterParts& parts);

enum class NoiseSource { Reference, Chip, Vco, R2, R3, R4 };

/// "reference", "chip", "vco", "R2", "R3", "R4": the names in the tool's JSON.
std::string_view NoiseSourceKey(NoiseSource source);
/// "Reference", "PLL chip", "VCO", "R2", ...: the names shown.
std::string_view NoiseSourceTitle(NoiseSource source);

/// The rms phase error in degrees and the rms jitter in femtoseconds of a noise integral.
struct IntegratedNoise {
    double rmsPhaseErrorDeg = 0;
    double rmsJitterFs = 0;
};

struct NoiseContribution {
    NoiseSource source = NoiseSource::Reference;
    std::vector<double> dbcHz; ///< at the spectrum's offsets; -infinity where it has none
    IntegratedNoise integrated;
};

struct NoiseAnalysis {
    std::vector<double> offsetsHz; ///< the spectrum's offsets, rising
    /// Reference, chip, VCO, then a resistor for each the filter has (R2, R3 for the third order).
    std::vector<NoiseContribution> contributions;
    std::vector<double> totalDbcHz;
    IntegratedNoise integrated; ///< of the total over the band
    /// The spurs at 1, 2 and 3 times f_PFD, dBc; empty where the pump leaves none (no leakage
    /// and no mismatch).
    std::array<std::optional<double>, 3> spursDbc;
};

/// The spectrum's offsets: 1 Hz to 100 MHz at 100 points a decade.
inline constexpr double kSpectrumLowHz = 1, kSpectrumHighHz = 100e6;
inline constexpr int kSpectrumPointsPerDecade = 100;

/// Everything at once. `inputs` must pass NoiseInputsProblem.
NoiseAnalysis AnalyseNoise(const NoiseLoop& loop, const NoiseInputs& inputs);

/// The integrals and the spurs without the spectrum (what a table needs).
struct NoiseFigures {
    struct Source {
        NoiseSource source = NoiseSource::Reference;
        IntegratedNoise integrated;
    };
    IntegratedNoise total;
    std::vector<Source> sources; ///< in AnalyseNoise's order
    std::array<std::optional<double>, 3> spursDbc;
};

NoiseFigures IntegrateNoiseFigures(const NoiseLoop& loop, const NoiseInputs& inputs);

/// Offsets with the profiles' power densities there (1/Hz) and, over a band, each one's weight
/// in the integral; beside them omega = 2 pi f, omega^2 and 1e4 / f, which the integrals take at
/// every offset. A band's arrays but `f` go on past its end to a multiple of eight, weighing 0.
struct OffsetSamples {
    std::vector<double> f, reference, vco, weight;
    std::vector<double> omega, omegaSquared, flickerRatio;
};

/// The band's integrals for any number of loops with the same noise inputs: the offsets and the
/// profiles there are worked out once (the bandwidth sweep integrates 41 loops), and shared by
/// the integrators one thread makes for the same band and profiles.
class BandIntegrator {
public:
    explicit BandIntegrator(const NoiseInputs& inputs);
    NoiseFigures figures(const NoiseLoop& loop) const;
    IntegratedNoise total(const NoiseLoop& loop) const;
    /// The offsets an integral takes: 201 for the default band, 1 kHz to 10 MHz.
    std::size_t offsetCount() const { return m_band->f.size(); }

private:
    NoiseInputs m_inputs;
    std::shared_ptr<const OffsetSamples> m_band;
};

/// Only the integral of the total over the band (what the bandwidth sweep needs).
IntegratedNoise IntegrateNoise(const NoiseLoop& loop, const NoiseInputs& inputs);

/// sqrt(2 * integral) in degrees, and over 2 pi `outputHz` in femtoseconds.
IntegratedNoise IntegratedOf(double integralOfSsbPower, double outputHz);

} // namespace marrowick::analysis
