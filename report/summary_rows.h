// The first page's table: what was asked of the loop against what the fitted (built) loop does,
// with a pass or fail mark where a limit holds the figure. Built from plain figures and limits, so
// a caller with more limits (requirements typed by the engineer) adds them without touching the
// report's layout.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace marrowick::report {

/// The built loop's figures and the targets given; empty where the design has none.
struct SummaryFigures {
    std::optional<double> lockTimeGivenS, bandwidthGivenHz;
    std::optional<double> crossoverGivenHz, phaseMarginGivenDeg; ///< a design by margin's
    std::optional<double> lockTimeS;   ///< empty where the built loop does not settle
    std::optional<double> bandwidthHz; ///< -3 dB
    std::optional<double> crossoverHz; ///< |G| = 1
    std::optional<double> phaseMarginDeg;
    std::optional<double> peakingDb;
    std::optional<double> referenceSpurDbc;
    std::optional<double> rmsJitterFs;
};

/// The limits a figure is held to; empty where none is set.
struct SummaryLimits {
    std::optional<double> leastPhaseMarginDeg;
    std::optional<double> mostCrossoverHz;
    std::optional<double> mostLockTimeS;
    std::optional<double> mostPeakingDb;
    std::optional<double> mostReferenceSpurDbc;
    std::optional<double> mostRmsJitterFs;
};

enum class Verdict { None, Pass, Fail };

struct SummaryRow {
    QString quantity; ///< "Phase margin"
    QString asked;    ///< the target given, or a dash
    QString limit;    ///< "≥ 30.0 °", or empty
    QString built;    ///< the fitted loop's figure, or a dash
    Verdict verdict = Verdict::None;
};

/// One row a figure, in a fixed order: lock time, bandwidth, crossover, phase margin, peaking,
/// reference spur, rms jitter. A figure against a limit passes where it keeps to it; a missing
/// figure (no crossover, no settling) fails its limit.
std::vector<SummaryRow> SummaryRows(const SummaryFigures& figures, const SummaryLimits& limits);

/// "pass", "FAIL" or empty.
QString VerdictText(Verdict verdict);

} // namespace marrowick::report
