// One design worked through: the window's Calculate, then the loop analysed from its parts,
// exact, when asked rounded to a standard series, and as fitted (the series' values with the
// parts the analysis settings fit over them), with the built loop's checks, its band ends and,
// when asked, a tolerance run.
#pragma once

#include "analysis/built_loop.h"
#include "analysis/design_analysis.h"
#include "analysis/monte_carlo.h"
#include "analysis/network_analysis.h"
#include "design/calculate.h"
#include "design/standard_values.h"
#include "tool/design_input.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace marrowick::tool {

struct PartsAnalysis {
    FilterParts parts;
    /// The frequency figures on the ladder scaled to C1 = 1 within 1 mHz to 1 THz; empty where
    /// the parts give no loop crossing 0 dB.
    std::optional<LoopAnalysis> loop;
    /// The loop as built: the real lock time and the sampled loop (its frequency figures agree
    /// with `loop`'s to rounding).
    analysis::LoopFigures figures;
};

struct DesignReport {
    DesignInput input;
    LoopDesign design;
    CalculateOutcome outcome;
    PartsAnalysis exact;
    std::optional<ESeries> series;
    PartsAnalysis rounded; ///< with `series` only
    PartsAnalysis fitted;  ///< the series' values (or the exact ones) with the fitted parts
    /// The analysis as built: the fitted loop's checks and band ends; empty with a problem.
    std::optional<analysis::DesignAnalysis> analysis;
    std::optional<analysis::MonteCarloResult> monteCarlo; ///< when asked
    bool thirdOrder() const { return exact.parts.thirdOrder; }
    bool phaseFrequencyDetector() const;
};

/// Whether RunDesign runs the tolerance run the design asks for.
enum class MonteCarloRun { IfAsked, Never };

/// Runs Calculate on a fresh record, as the window does after "Agree" and the mode button, and
/// analyses the parts as `input.analysis` asks.
DesignReport RunDesign(const DesignInput& input, MonteCarloRun monteCarlo = MonteCarloRun::IfAsked);

/// RunDesign with the parts rounded to `series` (exact when empty) whatever the input's series.
DesignReport RunDesign(const DesignInput& input, std::optional<ESeries> series);

/// Calculate alone, without the analysis: enough to tell whether the design has a problem.
DesignReport CalculateDesign(const DesignInput& input);

/// What went wrong, in the window's words, with the option to correct; empty when nothing did.
QString ProblemOf(const DesignReport& report);

/// The warnings of an analysed design, one line each without its design's label: fitted parts
/// its filter does not have, and the fitted loop's checks ("capacitor-small: C1 is ...").
QStringList WarningsOf(const DesignReport& report);

/// The parts rounded to `series`.
FilterParts RoundedParts(const FilterParts& parts, ESeries series);

} // namespace marrowick::tool
