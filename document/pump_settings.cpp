// The earlier simulation pump values read into the one charge pump.
#include "document/pump_settings.h"

#include <algorithm>

namespace marrowick::document {

namespace {

constexpr EarlierPumpName kEarlierNames[] = {
    {"reset_delay_ns", "sim-reset-delay-ns", "reset_pulse_ns"},
    {"leakage_na", "sim-leakage-na", "leakage_na"},
    {"mismatch_percent", "sim-mismatch-percent", "mismatch_percent"},
};

} // namespace

std::span<const EarlierPumpName> EarlierPumpNames() {
    return kEarlierNames;
}

const AnalysisInputRow& PumpRowOf(const EarlierPumpName& name) {
    // A name whose noise key is not in the catalogue's noise group stops a debug build here,
    // before the pointer is used.
    const AnalysisInputRow* row =
        FindAnalysisInput(InputGroup::Noise, QLatin1String(name.noiseKey));
    Q_ASSERT(row);
    return *row;
}

void ResolveEarlierPump(AnalysisSettings& settings, PumpSource source,
                        const AnalysisSettings& base) {
    const auto& earlier = settings.earlierPump;
    const bool noisePumpGiven = std::ranges::any_of(EarlierPumpNames(), [&](const auto& name) {
        return settings.catalogued.contains(&PumpRowOf(name));
    });
    // True of an empty map as well, so a file with no earlier values skips the block below, and
    // the ideal-pump test has to ask for emptiness separately.
    const bool allZero = std::ranges::all_of(
        earlier, [](const auto& entry) { return std::get<double>(entry.second) == 0; });
    const bool fromFile = source != PumpSource::Options;
    if (!noisePumpGiven && !(fromFile && allZero)) {
        // A file giving a leakage of 5 and nothing else yields 5, with mismatch and reset at 0
        // unless the base has them; from options, the two stay unset.
        for (const EarlierPumpName& name : EarlierPumpNames()) {
            const AnalysisInputRow* row = &PumpRowOf(name);
            if (const auto it = earlier.find(row); it != earlier.end())
                settings.catalogued[row] = it->second;
            else if (fromFile && !earlier.empty() && !base.catalogued.contains(row))
                settings.catalogued[row] = 0.0;
        }
    }
    const AnalysisInputRow* ideal = FindAnalysisInput(InputGroup::Simulation, "ideal_pump");
    Q_ASSERT(ideal);
    const bool simulatedIdeal =
        fromFile &&
        ((!earlier.empty() && allZero) ||
         (source == PumpSource::EarlierFile && settings.simulationGroup && earlier.empty()));
    // A value the settings already hold for the ideal pump wins, even an explicit 0.
    if (simulatedIdeal && !settings.catalogued.contains(ideal))
        settings.catalogued[ideal] = 1.0;
    // This comes last because the tests above read the same map by reference.
    settings.earlierPump.clear();
}

} // namespace marrowick::document
