#include "analysis/noise_inputs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marrowick::analysis {

// A 10 MHz-class TCXO in round figures. The VCO is the points an integrated 2.2 GHz VCO's data
// sheet gives (10 kHz to 5 MHz), carried on to 1 kHz at 30 dB a decade and down to a floor.
NoiseProfile NoiseInputs::DefaultReferenceProfile() {
    return {{10, -95}, {100, -125}, {1e3, -145}, {10e3, -152}, {100e3, -155}};
}

NoiseProfile NoiseInputs::DefaultVcoProfile() {
    return {{1e3, -59}, {10e3, -89}, {100e3, -114}, {1e6, -134}, {5e6, -148}, {20e6, -155}};
}

double ReferenceDivider(const NoiseInputs& inputs, double phaseDetectorHz) {
    return inputs.referenceHz.value_or(phaseDetectorHz) / phaseDetectorHz;
}

double ProfileLevel(const NoiseProfile& profile, double offsetHz) {
    if (profile.empty())
        return -std::numeric_limits<double>::infinity();
    if (offsetHz <= profile.front().offsetHz)
        return profile.front().dbcHz;
    if (offsetHz >= profile.back().offsetHz)
        return profile.back().dbcHz;
    const auto above =
        std::upper_bound(profile.begin(), profile.end(), offsetHz,
                         [](double f, const NoisePoint& point) { return f < point.offsetHz; });
    const NoisePoint& a = *(above - 1);
    const NoisePoint& b = *above;
    const double x = std::log(offsetHz / a.offsetHz) / std::log(b.offsetHz / a.offsetHz);
    return a.dbcHz + (b.dbcHz - a.dbcHz) * x;
}

namespace {

std::optional<std::string> profileProblem(const NoiseProfile& profile, const char* name) {
    double last = 0;
    for (const NoisePoint& point : profile) {
        if (!std::isfinite(point.offsetHz) || !std::isfinite(point.dbcHz))
            return std::string("The ") + name + " profile holds a value that is not a number.";
        if (!(point.offsetHz > last))
            return std::string("The ") + name +
                   " profile's offsets must be above 0 Hz and rise from point to point.";
        last = point.offsetHz;
    }
    return std::nullopt;
}

bool finite(double value) {
    return std::isfinite(value);
}

} // namespace

std::optional<std::string> NoiseInputsProblem(const NoiseInputs& inputs) {
    if (auto problem = profileProblem(inputs.reference, "reference"))
        return problem;
    if (auto problem = profileProblem(inputs.vco, "VCO"))
        return problem;
    if (inputs.referenceHz && !(finite(*inputs.referenceHz) && *inputs.referenceHz > 0))
        return "The reference oscillator's frequency must be above 0 Hz.";
    if (!finite(inputs.fomDbcHz) || !finite(inputs.fomFlickerDbcHz))
        return "The chip's figures of merit must be numbers (dBc/Hz).";
    if (!(finite(inputs.temperatureK) && inputs.temperatureK > 0))
        return "The temperature must be above 0 K.";
    if (!(finite(inputs.leakageNa) && inputs.leakageNa >= 0))
        return "The leakage must be 0 nA or more.";
    if (!(finite(inputs.mismatchPercent) && std::fabs(inputs.mismatchPercent) < 100))
        return "The up/down mismatch must lie between -100 % and 100 %.";
    if (!(finite(inputs.resetPulseNs) && inputs.resetPulseNs >= 0))
        return "The reset pulse must be 0 ns or longer.";
    if (!(finite(inputs.bandLowHz) && finite(inputs.bandHighHz) && inputs.bandLowHz > 0 &&
          inputs.bandHighHz > inputs.bandLowHz))
        return "The integration band must start above 0 Hz and end above its start.";
    return std::nullopt;
}

} // namespace marrowick::analysis
