// What an analysis of the loop as built takes beyond the design itself: the series the parts are
// bought in, the parts actually fitted, the tolerances and the tolerance run, the margin that a
// board must keep, the VCO's gain at each end of its range, the noise sources and the lock
// simulation's options. The Analysis window holds one, a design file stores one and the tool fills
// one from its options.
#pragma once

#include "analysis/lock_simulation.h"
#include "analysis/margin_design.h"
#include "analysis/monte_carlo.h"
#include "analysis/noise_inputs.h"
#include "analysis/requirements.h"
#include "design/standard_values.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marrowick::analysis {

struct AnalysisInputs {
    std::optional<ESeries> series; ///< empty: the exact values
    /// Parts fitted in place of the series value, by name ("C1", "R2", ...), in farads and ohms.
    std::map<std::string, double, std::less<>> fit;
    Tolerances tolerances;
    std::size_t monteCarloTrials = 10000;
    std::uint64_t seed = 1;
    /// A design file that names none is read as mt19937_64, the generator it was written with.
    TrialGenerator generator = TrialGenerator::Xoshiro256;
    double marginThresholdDeg = 30;
    /// The engineer's limits as given; the margin's stands in for the threshold where given.
    Requirements requirements;
    /// Kvco at Freq_start and at Freq_stop, Hz/V; the record's where not given.
    std::optional<double> vcoGainAtStart, vcoGainAtStop;
    /// The charge pump (leakage, mismatch, reset pulse) lives here, for the simulation too.
    NoiseInputs noise;
    /// The lock simulation's options; its pump's leakage, mismatch and reset delay are not kept
    /// here but taken from `noise` by SimulationOf (its `idealPump` switches them off).
    SimulationOptions simulation;
    /// The filter designed from crossover and margin beside the window's, where one is asked.
    std::optional<MarginInputs> margin;
};

/// The simulation's options with the one pump of `inputs.noise`: its leakage, its mismatch and
/// its reset pulse as the detector's reset delay.
SimulationOptions SimulationOf(const AnalysisInputs& inputs);

/// The least phase margin a board must keep: the requirement's, else the threshold.
double MarginLimit(const AnalysisInputs& inputs);

/// The names of the parts a filter of `order` (2, 3 or 4) has: "C1", "C2", "R2", then "R3",
/// "C3" from the third order and "R4", "C4" at the fourth.
bool IsPartOf(std::string_view name, int order);

/// The value of the part named `name` in `parts`; `name` must be one of its parts.
double PartValue(const FilterParts& parts, std::string_view name);
void SetPartValue(FilterParts& parts, std::string_view name, double value);

} // namespace marrowick::analysis
