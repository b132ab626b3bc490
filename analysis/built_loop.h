// The loop as built, all of it at once: the exact and the fitted parts' figures (frequency
// domain, the real lock time, the sampled loop), the fitted loop at both ends of the VCO's range,
// and the design checks. What the Analysis window and the tool's analysis show.
#pragma once

#include "analysis/design_checks.h"
#include "analysis/frequency_figures.h"
#include "analysis/loop_parts.h"
#include "analysis/monte_carlo.h"
#include "analysis/sampled_loop.h"
#include "design/loop_design.h"

#include <optional>

namespace marrowick::analysis {

struct LoopFigures {
    std::optional<FrequencyFigures> frequency; ///< empty where |G| never falls through 1
    bool settles = false;
    std::optional<double> lockTimeS;           ///< empty where the loop does not settle
    std::optional<SampledLoopFigures> sampled; ///< the phase-frequency detector's only
};

/// What a loop's figures depend on beyond its parts and gains.
struct LoopContext {
    double freqStepHz = 0;        ///< Freq_stop - Freq_start
    double toleranceHz = 0;       ///< the frequency error allowed at the lock time
    double referenceHz = 0;       ///< the phase detector's frequency
    bool sampledDetector = false; ///< the phase-frequency detector, which samples once a period
};

LoopContext ContextOf(const LoopDesign& design, bool phaseFrequencyDetector);

LoopFigures AnalyseFigures(const FilterParts& parts, const LoopGains& gains,
                           const LoopContext& context);

/// For the tolerance runs: the figures of one board.
TrialFigures AnalyseTrial(const Board& board, const LoopContext& context);

struct BandEnd {
    double divideRatio = 0;
    double vcoGain = 0; ///< Hz/V
    LoopFigures figures;
};

struct BuiltLoopRequest {
    LoopDesign design; ///< a complete design: the record Calculate left
    bool phaseFrequencyDetector = false;
    FilterParts exact;  ///< the parts the design formulas give
    FilterParts fitted; ///< the parts on the board
    /// Kvco at Freq_start and at Freq_stop, Hz/V; the record's where not given.
    std::optional<double> vcoGainAtStart, vcoGainAtStop;
    double marginThresholdDeg = 30;
    std::optional<double> lockTimeLimitS, peakingLimitDb; ///< none: not judged
};

struct BuiltLoopReport {
    LoopFigures exact;
    LoopFigures fitted;
    BandEnd start;                   ///< the fitted loop with N = Freq_start / Fref
    BandEnd stop;                    ///< and with N = Freq_stop / Fref, the record's
    std::vector<DesignCheck> checks; ///< of the fitted loop
};

BuiltLoopReport AnalyseBuiltLoop(const BuiltLoopRequest& request);

} // namespace marrowick::analysis
