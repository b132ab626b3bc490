// One design analysed as built: the parts as designed, in their series and as fitted, the design
// formulas' figures beside the real network's, and everything the built loop's report holds.
// The one call both programs make.
#pragma once

#include "analysis/analysis_inputs.h"
#include "analysis/built_loop.h"
#include "design/loop_design.h"

#include <optional>
#include <string>
#include <vector>

namespace marrowick::analysis {

/// The figures the design formulas promise: the window's own numbers.
struct FormulaFigures {
    double crossoverHz = 0;    ///< NaturalFreq / 2 pi: at the natural frequency |G| is 1
    double phaseMarginDeg = 0; ///< the window's phase margin
    double bandwidth3dBHz = 0; ///< the window's -3 dB bandwidth
    double lockTimeS = 0;      ///< the window's lock time
};

struct PartRow {
    std::string name; ///< "C1", "R2", ...
    bool capacitor = false;
    double designed = 0;      ///< what the design formulas give; NaN for a part fitted beyond them
    double series = 0;        ///< rounded to the chosen series, or the designed value
    double fitted = 0;        ///< what the analysis uses
    bool fittedGiven = false; ///< true where the inputs fit a part of their own
};

struct DesignAnalysis {
    bool thirdOrder = false;
    bool phaseFrequencyDetector = false;
    FormulaFigures formula;
    FilterParts exact, series, fitted;
    std::vector<PartRow> parts;
    BuiltLoopReport report;
    /// Fitted parts the inputs name that this filter does not have ("R3" for a second order).
    std::vector<std::string> unusedFits;
};

/// `design` as Calculate left it after a complete design, of the third order or else the second,
/// with the window's phase detector. The phase-frequency detector's loop is also checked sampled.
DesignAnalysis AnalyseDesign(const LoopDesign& design, bool thirdOrder, bool phaseFrequencyDetector,
                             const AnalysisInputs& inputs);

/// The same for parts designed otherwise (a margin design's), with the figures `formula` stands
/// for: the series, the fitted parts over them and the loop as built, with the record's gains.
DesignAnalysis AnalyseParts(const LoopDesign& design, const FilterParts& exact,
                            const FormulaFigures& formula, bool phaseFrequencyDetector,
                            const AnalysisInputs& inputs);

/// The real lock time over the window's: how much longer (or shorter) the network takes.
std::optional<double> LockTimeRatio(const LoopFigures& figures, const FormulaFigures& formula);

/// The tolerance run of the analysed design's fitted board, as the inputs ask for it.
MonteCarloRequest MonteCarloRequestOf(const LoopDesign& design, const DesignAnalysis& analysis,
                                      const AnalysisInputs& inputs);

/// Runs `request` on the fitted loop's figures (no sampled loop), on every core.
MonteCarloResult RunDesignMonteCarlo(const LoopDesign& design, const MonteCarloRequest& request,
                                     const std::function<void(std::size_t)>& progress = {},
                                     const std::atomic<bool>* cancel = nullptr);

} // namespace marrowick::analysis
