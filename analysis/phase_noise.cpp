#include "analysis/phase_noise.h"

#include "analysis/loop_network.h"
#include "analysis/reference_spurs.h"
#include "analysis/resistor_noise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <span>
#include <stdexcept>

namespace marrowick::analysis {

namespace {

constexpr double kBoltzmann = 1.380649e-23; // J/K, exact in the SI since 2019
/// Intervals a decade for the integrals, Simpson's rule in log offset. Against 2000 a decade,
/// designs of either order with damping 0.2 to 0.95 and bandwidths of 1 to 300 kHz keep their
/// integrals within 3e-5 (25 a decade would leave 2e-3).
constexpr int kIntervalsPerDecade = 50;
constexpr double kPi = std::numbers::pi;

double powerOf(double dbc) {
    return std::pow(10.0, dbc / 10);
}

double levelOf(double power) {
    return power > 0 ? 10 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

/// The integrals take eight offsets at once, as four pairs in the lanes of SSE2's registers (the
/// compilers' vector extension, which every x86-64 has): each lane's arithmetic is the scalar
/// one, to the bit.
using Lanes = double __attribute__((vector_size(2 * sizeof(double))));
constexpr std::size_t kLanes = 2, kGroups = 4, kBlock = kLanes * kGroups;
using Block = std::array<Lanes, kGroups>;

double at(const Block& block, std::size_t j) {
    return block[j / kLanes][j % kLanes]; // NOLINT(*-pro-bounds-*): j < kBlock
}
/// The block of `values` from `start` on; the band's arrays are padded to whole blocks.
Block blockOf(const std::vector<double>& values, std::size_t start) {
    Block block;
    std::memcpy(block.data(), values.data() + start, sizeof block);
    return block;
}

/// |p(j w)|^2 from the real polynomials of p's even and odd parts, p(j w) = E(w^2) + j w O(w^2):
/// real arithmetic only, and no cancellation between the two. Evaluated in place: the integrals
/// call it some ten thousand times a loop. The shorter part is padded with zero leading
/// coefficients, which leave Horner's rule's sums as they were to the bit (0 x + 0 = 0).
class NormOnAxis {
public:
    NormOnAxis() = default;
    explicit NormOnAxis(const Polynomial& p) {
        const Polynomial::PartsOnAxis parts = p.partsOnAxis();
        const auto even = parts.even.coefficients(), odd = parts.odd.coefficients();
        m_length = std::max(even.size(), odd.size());
        if (m_length > kMostCoefficients)
            throw std::logic_error("a loop polynomial of more than 15th degree");
        std::copy(even.begin(), even.end(), m_even.begin());
        std::copy(odd.begin(), odd.end(), m_odd.begin());
    }
    double operator()(double omega) const {
        const double x = omega * omega;
        double even = 0, odd = 0;
        for (std::size_t k = m_length; k-- > 0;) {
            even = even * x + m_even[k];
            odd = odd * x + m_odd[k];
        }
        return even * even + x * odd * odd;
    }
    /// The same at each x = omega^2 of a block, with the same operations in the same order.
    Block atBlock(const Block& x) const {
        Block even{}, odd{}, norm;
        for (std::size_t k = m_length; k-- > 0;)
            for (std::size_t g = 0; g < kGroups; ++g) {
                even[g] = even[g] * x[g] + m_even[k];
                odd[g] = odd[g] * x[g] + m_odd[k];
            }
        for (std::size_t g = 0; g < kGroups; ++g)
            norm[g] = even[g] * even[g] + x[g] * odd[g] * odd[g];
        return norm;
    }

private:
    /// Up to the 15th degree, as Polynomial keeps in place; the loops' are of the 6th at most.
    static constexpr std::size_t kMostCoefficients = 8;
    std::array<double, kMostCoefficients> m_even{}, m_odd{}; // ascending powers of x
    std::size_t m_length = 0;
};

/// A profile as power laws: its level at an offset from the offset's natural log, with one
/// exponential and no logarithm (the same straight lines in dB against log offset as
/// ProfileLevel's).
class PowerLawProfile {
public:
    explicit PowerLawProfile(const NoiseProfile& profile) {
        for (const NoisePoint& point : profile) {
            m_logOffset.push_back(std::log(point.offsetHz));
            m_logPower.push_back(point.dbcHz / 10 * std::numbers::ln10);
        }
        for (std::size_t k = 0; k + 1 < m_logOffset.size(); ++k)
            m_slope.push_back((m_logPower[k + 1] - m_logPower[k]) /
                              (m_logOffset[k + 1] - m_logOffset[k]));
    }

    /// The power density (1/Hz) at the offset whose natural log is `logOffset`.
    double operator()(double logOffset) const {
        if (m_logOffset.empty())
            return 0;
        if (logOffset <= m_logOffset.front())
            return std::exp(m_logPower.front());
        if (logOffset >= m_logOffset.back())
            return std::exp(m_logPower.back());
        const auto k =
            std::size_t(std::upper_bound(m_logOffset.begin(), m_logOffset.end(), logOffset) -
                        m_logOffset.begin() - 1);
        return std::exp(m_logPower[k] + m_slope[k] * (logOffset - m_logOffset[k]));
    }

private:
    std::vector<double> m_logOffset, m_logPower, m_slope;
};

/// The resistors a filter has at most: R2, R3, R4.
constexpr std::size_t kMostResistors = 3;

/// The loop's transfer functions, set up once, and each source's SSB power density (1/Hz) at an
/// offset.
class NoiseModel {
public:
    NoiseModel(const NoiseLoop& loop, const NoiseInputs& inputs) {
        const Ladder ladder = LadderOf(loop.parts);
        const LadderNoiseTransfers transfers = LadderNoiseTransfersOf(ladder);
        if (transfers.resistors.size() > kMostResistors)
            throw std::logic_error("a filter of more resistors than R2, R3 and R4");
        const Rational open = OpenLoop(ladder, loop.gains);
        m_openNum = NormOnAxis(open.num);
        m_openDen = NormOnAxis(open.den);
        m_closedDen = NormOnAxis(open.num + open.den);
        m_ladderDen = NormOnAxis(transfers.den);
        m_transimpedanceNum = NormOnAxis(transfers.transimpedanceNum);
        const double n = loop.gains.divideRatio;
        // An R divider lowers the oscillator's noise by its ratio before the detector.
        const double dividedBy = ReferenceDivider(inputs, loop.phaseDetectorHz);
        m_referenceScale = n * n / (dividedBy * dividedBy);
        // The chip's flat floor and its flicker part at 10 kHz, both at the output (after
        // Banerjee's normalised figures of merit).
        m_chipFlat =
            powerOf(inputs.fomDbcHz + 10 * std::log10(loop.phaseDetectorHz) + 20 * std::log10(n));
        m_chipFlicker10k = powerOf(inputs.fomFlickerDbcHz + 20 * std::log10(loop.outputHz / 1e9));
        const double kvco = 2 * kPi * loop.gains.vcoGain; // rad/s/V
        for (const ResistorTransfer& r : transfers.resistors) {
            m_resistorNum[m_resistors] = NormOnAxis(r.num);
            // S_phi / 2: the single sideband.
            m_resistorScale[m_resistors++] =
                4 * kBoltzmann * inputs.temperatureK * r.resistance * kvco * kvco / 2;
        }
    }

    std::size_t sourceCount() const { return 3 + m_resistors; }

    /// Each source's power density at offset f, in the order Reference, Chip, Vco, R2, ...;
    /// `reference` and `vco` are the profiles' there.
    void densities(double f, double reference, double vco, double* out) const {
        const double omega = 2 * kPi * f;
        // T = num / (num + den) and 1 / (1 + G) = den / (num + den), G = num / den.
        const double closed = m_closedDen(omega);
        const double t2 = m_openNum(omega) / closed;
        const double e2 = m_openDen(omega) / closed;
        out[0] = reference * m_referenceScale * t2;
        out[1] = (m_chipFlat + m_chipFlicker10k * (1e4 / f)) * t2;
        out[2] = vco * e2;
        const double resistorShaping = e2 / (m_ladderDen(omega) * omega * omega);
        for (std::size_t k = 0; k < m_resistors; ++k)
            out[3 + k] = m_resistorScale[k] * m_resistorNum[k](omega) * resistorShaping;
    }

    /// Each source's integral over the band into `integrals` (sourceCount() of them): the sums of
    /// `densities` times the weights, worked out a block of offsets at a time with the same
    /// operations in the same order, so the sums are the same to the bit.
    void integrate(const OffsetSamples& band, std::span<double> integrals) const {
        std::array<double, 3 + kMostResistors> sums{};
        const std::size_t n = band.f.size();
        for (std::size_t start = 0; start < n; start += kBlock) {
            const std::size_t count = std::min(kBlock, n - start);
            const Block x = blockOf(band.omegaSquared, start), omega = blockOf(band.omega, start),
                        w = blockOf(band.weight, start), reference = blockOf(band.reference, start),
                        vco = blockOf(band.vco, start), flicker = blockOf(band.flickerRatio, start);
            const Block closed = m_closedDen.atBlock(x), num = m_openNum.atBlock(x),
                        den = m_openDen.atBlock(x), ladder = m_ladderDen.atBlock(x);
            Block t2, e2, shaping, referenceTerm, chipTerm, vcoTerm;
            for (std::size_t g = 0; g < kGroups; ++g) {
                t2[g] = num[g] / closed[g];
                e2[g] = den[g] / closed[g];
                shaping[g] = e2[g] / (ladder[g] * omega[g] * omega[g]);
                referenceTerm[g] = w[g] * (reference[g] * m_referenceScale * t2[g]);
                chipTerm[g] = w[g] * ((m_chipFlat + m_chipFlicker10k * flicker[g]) * t2[g]);
                vcoTerm[g] = w[g] * (vco[g] * e2[g]);
            }
            // The sums alone run offset by offset, in the order of the offsets.
            for (std::size_t j = 0; j < count; ++j) {
                sums[0] += at(referenceTerm, j);
                sums[1] += at(chipTerm, j);
                sums[2] += at(vcoTerm, j);
            }
            for (std::size_t k = 0; k < m_resistors; ++k) {
                const Block resistor = m_resistorNum[k].atBlock(x);
                Block term;
                for (std::size_t g = 0; g < kGroups; ++g)
                    term[g] = w[g] * (m_resistorScale[k] * resistor[g] * shaping[g]);
                for (std::size_t j = 0; j < count; ++j)
                    sums[3 + k] += at(term, j);
            }
        }
        std::copy_n(sums.begin(), integrals.size(), integrals.begin());
    }

    /// |Z(j w)|, the pump's transimpedance to the VCO's input.
    double transimpedance(double f) const {
        const double omega = 2 * kPi * f;
        return std::sqrt(m_transimpedanceNum(omega) / m_ladderDen(omega));
    }
    /// |1 + G(j w)|.
    double returnDifference(double f) const {
        const double omega = 2 * kPi * f;
        return std::sqrt(m_closedDen(omega) / m_openDen(omega));
    }

    NoiseSource source(std::size_t index) const {
        return index < 3 ? NoiseSource(index) : NoiseSource(int(NoiseSource::R2) + int(index - 3));
    }

private:
    NormOnAxis m_openNum, m_openDen, m_closedDen, m_ladderDen, m_transimpedanceNum;
    std::array<NormOnAxis, kMostResistors> m_resistorNum;
    std::array<double, kMostResistors> m_resistorScale{};
    std::size_t m_resistors = 0;
    double m_referenceScale = 1;
    double m_chipFlat = 0, m_chipFlicker10k = 0;
};

std::vector<double> logGrid(double low, double high, int pointsPerDecade) {
    const double decades = std::log10(high / low);
    const int intervals = std::max(1, int(std::ceil(decades * pointsPerDecade - 1e-9)));
    std::vector<double> f(std::size_t(intervals) + 1);
    for (int i = 0; i <= intervals; ++i)
        f[std::size_t(i)] = low * std::pow(10.0, decades * i / intervals);
    f.front() = low;
    f.back() = high;
    return f;
}

/// The profiles' power densities at the offsets `f`.
OffsetSamples samplesAt(std::vector<double> f, const NoiseInputs& inputs) {
    const PowerLawProfile reference(inputs.reference), vco(inputs.vco);
    OffsetSamples samples;
    for (const double offset : f) {
        const double logOffset = std::log(offset);
        samples.reference.push_back(reference(logOffset));
        samples.vco.push_back(vco(logOffset));
        const double omega = 2 * kPi * offset;
        samples.omega.push_back(omega);
        samples.omegaSquared.push_back(omega * omega);
        samples.flickerRatio.push_back(1e4 / offset);
    }
    samples.f = std::move(f);
    return samples;
}

/// The band's offsets with the weights of Simpson's rule in u = ln f on the integrand S(f) f,
/// which the loop's transfer functions and the power-law profiles keep smooth in u.
OffsetSamples bandSamples(const NoiseInputs& inputs) {
    const double lowLog = std::log(inputs.bandLowHz);
    const double span = std::log(inputs.bandHighHz) - lowLog;
    const int needed = int(std::ceil(span / std::numbers::ln10 * kIntervalsPerDecade - 1e-9));
    const int intervals = 2 * std::max(1, (needed + 1) / 2); // Simpson's takes them in pairs
    const double h = span / intervals;
    std::vector<double> f(std::size_t(intervals) + 1);
    for (int i = 0; i <= intervals; ++i)
        f[std::size_t(i)] = std::exp(lowLog + h * i);
    f.front() = inputs.bandLowHz;
    f.back() = inputs.bandHighHz;
    OffsetSamples band = samplesAt(std::move(f), inputs);
    for (int i = 0; i <= intervals; ++i)
        band.weight.push_back((i == 0 || i == intervals ? 1
                               : i % 2 == 1             ? 4
                                                        : 2) *
                              h / 3 * band.f[std::size_t(i)]);
    // Whole blocks for the integrals: the offsets past the band's end hold 1 and weigh nothing.
    const std::size_t padded = (band.f.size() + kBlock - 1) / kBlock * kBlock;
    for (std::vector<double>* values : {&band.reference, &band.vco, &band.weight, &band.omega,
                                        &band.omegaSquared, &band.flickerRatio})
        values->resize(padded, values == &band.weight ? 0.0 : 1.0);
    return band;
}

/// Each source's integral over the band from its samples.
std::vector<double> bandIntegrals(const NoiseModel& model, const OffsetSamples& band) {
    std::vector<double> integrals(model.sourceCount());
    model.integrate(band, integrals);
    return integrals;
}

/// The band's samples for `inputs`, shared by the BandIntegrators a thread makes for the same
/// band and profiles (every design of a list, as a rule): the last ones it made.
std::shared_ptr<const OffsetSamples> sharedBandSamples(const NoiseInputs& inputs) {
    struct Key {
        double lowHz = 0, highHz = 0;
        NoiseProfile reference, vco;
    };
    thread_local Key last;
    thread_local std::shared_ptr<const OffsetSamples> samples;
    if (!samples || last.lowHz != inputs.bandLowHz || last.highHz != inputs.bandHighHz ||
        last.reference != inputs.reference || last.vco != inputs.vco) {
        samples = std::make_shared<const OffsetSamples>(bandSamples(inputs));
        last = {inputs.bandLowHz, inputs.bandHighHz, inputs.reference, inputs.vco};
    }
    return samples;
}

std::array<std::optional<double>, 3> spursOf(const NoiseModel& model, const NoiseLoop& loop,
                                             const NoiseInputs& inputs) {
    std::array<std::optional<double>, 3> spurs;
    const PumpWaveform pump = LockedPumpWaveform(loop.pumpCurrentA, loop.phaseDetectorHz, inputs);
    for (int k = 1; k <= 3; ++k) {
        const double current = HarmonicAmplitude(pump, k);
        if (!(current > 0))
            continue;
        const double f = k * loop.phaseDetectorHz;
        // The ripple on the control voltage frequency-modulates the VCO: each sideband of a
        // narrow-band FM is beta / 2, beta = Kvco V_k / f_m.
        const double volts = current * model.transimpedance(f) / model.returnDifference(f);
        spurs[std::size_t(k - 1)] = 20 * std::log10(loop.gains.vcoGain * volts / (2 * f));
    }
    return spurs;
}

NoiseFigures figuresOf(const NoiseModel& model, const NoiseLoop& loop, const NoiseInputs& inputs,
                       const OffsetSamples& band) {
    NoiseFigures figures;
    const std::vector<double> integrals = bandIntegrals(model, band);
    double total = 0;
    for (std::size_t k = 0; k < integrals.size(); ++k) {
        figures.sources.push_back({model.source(k), IntegratedOf(integrals[k], loop.outputHz)});
        total += integrals[k];
    }
    figures.total = IntegratedOf(total, loop.outputHz);
    figures.spursDbc = spursOf(model, loop, inputs);
    return figures;
}

} // namespace

NoiseLoop NoiseLoopOf(const LoopDesign& design, const FilterParts& parts) {
    return {parts, GainsOf(design), design.RefFreq, design.VcoStopFreq,
            design.ChargePumpCurrent * 1e-6};
}

std::string_view NoiseSourceKey(NoiseSource source) {
    switch (source) {
    case NoiseSource::Reference:
        return "reference";
    case NoiseSource::Chip:
        return "chip";
    case NoiseSource::Vco:
        return "vco";
    case NoiseSource::R2:
        return "R2";
    case NoiseSource::R3:
        return "R3";
    case NoiseSource::R4:
        break;
    }
    return "R4";
}

std::string_view NoiseSourceTitle(NoiseSource source) {
    switch (source) {
    case NoiseSource::Reference:
        return "Reference";
    case NoiseSource::Chip:
        return "PLL chip";
    case NoiseSource::Vco:
        return "VCO";
    default:
        return NoiseSourceKey(source);
    }
}

IntegratedNoise IntegratedOf(double integralOfSsbPower, double outputHz) {
    const double phi = std::sqrt(2 * integralOfSsbPower); // rad rms: both sidebands
    return {phi * 180 / kPi, phi / (2 * kPi * outputHz) * 1e15};
}

NoiseAnalysis AnalyseNoise(const NoiseLoop& loop, const NoiseInputs& inputs) {
    const NoiseModel model(loop, inputs);
    NoiseAnalysis noise;
    const OffsetSamples spectrum =
        samplesAt(logGrid(kSpectrumLowHz, kSpectrumHighHz, kSpectrumPointsPerDecade), inputs);
    noise.offsetsHz = spectrum.f;
    const std::size_t count = model.sourceCount();
    const std::size_t points = noise.offsetsHz.size();

    for (std::size_t k = 0; k < count; ++k)
        noise.contributions.push_back({model.source(k), std::vector<double>(points), {}});
    noise.totalDbcHz.resize(points);
    std::vector<double> at(count);
    for (std::size_t i = 0; i < points; ++i) {
        model.densities(spectrum.f[i], spectrum.reference[i], spectrum.vco[i], at.data());
        double total = 0;
        for (std::size_t k = 0; k < count; ++k) {
            noise.contributions[k].dbcHz[i] = levelOf(at[k]);
            total += at[k];
        }
        noise.totalDbcHz[i] = levelOf(total);
    }

    const NoiseFigures figures = figuresOf(model, loop, inputs, bandSamples(inputs));
    for (std::size_t k = 0; k < count; ++k)
        noise.contributions[k].integrated = figures.sources[k].integrated;
    noise.integrated = figures.total;
    noise.spursDbc = figures.spursDbc;
    return noise;
}

BandIntegrator::BandIntegrator(const NoiseInputs& inputs)
    : m_inputs(inputs)
    , m_band(sharedBandSamples(inputs)) {}

NoiseFigures BandIntegrator::figures(const NoiseLoop& loop) const {
    return figuresOf(NoiseModel(loop, m_inputs), loop, m_inputs, *m_band);
}

IntegratedNoise BandIntegrator::total(const NoiseLoop& loop) const {
    const NoiseModel model(loop, m_inputs);
    std::array<double, 3 + kMostResistors> integrals{};
    model.integrate(*m_band, std::span(integrals).first(model.sourceCount()));
    double total = 0;
    for (std::size_t k = 0; k < model.sourceCount(); ++k)
        total += integrals[k];
    return IntegratedOf(total, loop.outputHz);
}

NoiseFigures IntegrateNoiseFigures(const NoiseLoop& loop, const NoiseInputs& inputs) {
    return BandIntegrator(inputs).figures(loop);
}

IntegratedNoise IntegrateNoise(const NoiseLoop& loop, const NoiseInputs& inputs) {
    return BandIntegrator(inputs).total(loop);
}

} // namespace marrowick::analysis
