// The one charge pump of the analysis (the noise group's leakage_na, mismatch_percent and
// reset_pulse_ns, used by the spurs, the noise and the lock simulation) and the names earlier
// versions gave the simulation's own pump: the design file's "simulation" keys leakage_na,
// mismatch_percent and reset_delay_ns and the options --sim-leakage-na, --sim-mismatch-percent and
// --sim-reset-delay-ns, still read, each as the noise row it stands for.
#pragma once

#include "document/analysis_settings.h"

#include <span>

namespace marrowick::document {

/// An earlier name of one of the pump's values.
struct EarlierPumpName {
    const char* key;      ///< in the design file's "simulation": "reset_delay_ns"
    const char* option;   ///< the tool's option, without dashes: "sim-reset-delay-ns"
    const char* noiseKey; ///< the noise row it stands for: "reset_pulse_ns"
};

std::span<const EarlierPumpName> EarlierPumpNames();

/// The noise row `name` stands for.
const AnalysisInputRow& PumpRowOf(const EarlierPumpName& name);

/// Where the settings come from, for the rules on the simulation's earlier pump values.
enum class PumpSource {
    Options,     ///< the command line: the earlier options are the noise's values
    File,        ///< a design file of this version
    EarlierFile, ///< a design file of an earlier version (or of none)
};

/// Turns the earlier simulation pump values `settings` holds into the one pump:
/// - where the noise group gives any pump value, the noise's values are the pump and the
///   simulation runs with them (the earlier values, equal or not, are set aside);
/// - else earlier values not all zero are the pump (from a file, a value it does not give is
///   `base`'s where the options give one, else the 0 the earlier simulation took; from options,
///   each stands for its noise value alone);
/// - a file whose earlier values are all zero, or an earlier file with a "simulation" group and
///   none of them, simulated an ideal pump: it opens with "ideal pump" on, unless it says.
void ResolveEarlierPump(AnalysisSettings& settings, PumpSource source,
                        const AnalysisSettings& base = {});

} // namespace marrowick::document
