// One design worked through: the window's Calculate, then the loop analysed from its parts,
// exact, when asked rounded to a standard series, and as fitted (the series' values with the
// parts the analysis settings fit over them), with the built loop's checks, its band ends, the
// fitted loop's phase noise and, when asked, a tolerance run, the loop bandwidth of least jitter
// and the simulated jump.
#pragma once

#include "analysis/bandwidth_sweep.h"
#include "analysis/built_loop.h"
#include "analysis/design_analysis.h"
#include "analysis/lock_simulation.h"
#include "analysis/margin_design.h"
#include "analysis/monte_carlo.h"
#include "analysis/network_analysis.h"
#include "analysis/phase_noise.h"
#include "analysis/phase_sweep.h"
#include "design/calculate.h"
#include "design/standard_values.h"
#include "document/design_input.h"
#include "document/input_catalogue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace marrowick::document {

struct PartsAnalysis {
    FilterParts parts;
    /// The frequency figures on the ladder scaled to C1 = 1 within 1 mHz to 1 THz; empty where
    /// the parts give no loop crossing 0 dB.
    std::optional<LoopAnalysis> loop;
    /// The loop as built: the real lock time and the sampled loop (its frequency figures agree
    /// with `loop`'s to rounding).
    analysis::LoopFigures figures;
};

/// The fitted loop's noise as the table and the JSON show it: its integrals and spurs, without
/// the spectra (which the exports work out again for their one design).
using analysis::NoiseFigures;

/// The fitted loop's jump simulated both ways: Freq_start to Freq_stop, and back. RunDesign
/// makes both; the window fills in the one its Lock page has run, the other stays empty.
struct SimulatedJumps {
    std::optional<analysis::LockSimulation> forward, reverse;
};

/// The margin design beside the window's (the input's `analysis.margin`, with method formula):
/// its parts analysed exact, on the record's loop.
struct MarginReport {
    analysis::MarginInputs inputs;
    /// Why no filter meets the inputs, in the core's sentence; empty where one does.
    QString problem;
    std::optional<analysis::MarginDesign> design;
    PartsAnalysis exact;               ///< its parts, with `design`
    std::optional<NoiseFigures> noise; ///< of its parts over the band, with `design`
};

struct DesignReport {
    DesignInput input;
    LoopDesign design;
    CalculateOutcome outcome;
    /// A design by margin's filter (with `input.byMargin`), whose parts are `exact`'s; empty
    /// where Calculate or the margin design has a problem.
    std::optional<analysis::MarginDesign> byMargin;
    /// Why the design by margin cannot be made, in the core's sentence; empty where it can.
    QString marginProblem;
    PartsAnalysis exact;
    std::optional<ESeries> series;
    PartsAnalysis rounded; ///< with `series` only
    PartsAnalysis fitted;  ///< the series' values (or the exact ones) with the fitted parts
    /// The analysis as built: the fitted loop's checks and band ends; empty with a problem.
    std::optional<analysis::DesignAnalysis> analysis;
    std::optional<analysis::MonteCarloResult> monteCarlo; ///< when asked
    std::optional<NoiseFigures> noise;                    ///< with `analysis`
    /// The same design redone at other bandwidths: with BandwidthSweepRun::Always only.
    std::optional<analysis::BandwidthSweep> sweep;
    /// With `input.simulate`, for the phase-frequency detector and `analysis`.
    std::optional<SimulatedJumps> simulation;
    /// The forward jump over the starting phase, with `simulation`: the tool's --sim-over-phase
    /// and CompleteRuns' (the report's).
    std::optional<analysis::PhaseSweep> overPhase;
    /// What keeps the simulation asked for from running, either way; empty where nothing does.
    InputsProblem simulationProblem;
    /// With `input.analysis.margin` and an analysis.
    std::optional<MarginReport> margin;
    /// The limits the yield and the JSON judge, with an analysis: the input's, with the margin
    /// threshold and the window's lock time (where the design gives it) for those it leaves out.
    /// The checks take a lock time only where the input gives one.
    analysis::Requirements requirements;
    bool thirdOrder() const { return exact.parts.thirdOrder; }
    int order() const { return exact.parts.order(); }
    bool phaseFrequencyDetector() const;
};

/// Whether RunDesign runs the tolerance run the design asks for.
enum class MonteCarloRun { IfAsked, Never };

/// Whether RunDesign simulates the jumps the design asks for (their problems are found either
/// way).
enum class SimulationRun { IfAsked, Never };

/// Whether RunDesign sweeps the loop bandwidth for the least jitter: 41 designs more, some ms,
/// so only where the result is written (the JSON).
enum class BandwidthSweepRun { Never, Always };

/// Runs Calculate on a fresh record, as the window does after "Agree" and the mode button (and
/// for a design by margin the margin design on the record's gains), and analyses the parts as
/// `input.analysis` asks, the margin design beside them where it asks for one.
DesignReport RunDesign(const DesignInput& input, MonteCarloRun monteCarlo = MonteCarloRun::IfAsked,
                       BandwidthSweepRun sweep = BandwidthSweepRun::Never,
                       SimulationRun simulation = SimulationRun::IfAsked);

/// How a caller running the long runs in the background follows and stops them.
struct RunHooks {
    /// The share of the runs done, 0 to 1, now and then (on the running thread).
    std::function<void(double)> progress;
    /// Once set, the runs stop between steps: the report is then incomplete, to be dropped.
    const std::atomic<bool>* cancel = nullptr;
};

/// Makes the long runs the report's input asks for and the report lacks: the tolerance run,
/// each jump of the simulation and, for the PDF, the forward jump over the starting phase
/// (`overPhase`). An analysed report (RunDesign's) with its runs left out or partly filled in
/// becomes the same report RunDesign gives with them, and the sweep.
void CompleteRuns(DesignReport& report, const RunHooks& hooks = {});

/// Whether the report lacks a long run its input asks for.
bool LacksRuns(const DesignReport& report);

/// The report's loop simulated with `parts`: the VCO on the tuning curve of the input's Kvco at
/// both band ends where both are given.
analysis::SimulationLoop SimulatedLoopOf(const DesignReport& report, const FilterParts& parts);

/// The analysis inputs with the limits the report judges.
analysis::AnalysisInputs JudgedInputs(const DesignReport& report);

/// RunDesign with the parts rounded to `series` (exact when empty) whatever the input's series.
DesignReport RunDesign(const DesignInput& input, std::optional<ESeries> series,
                       BandwidthSweepRun sweep = BandwidthSweepRun::Never);

/// The fitted loop's noise, spectra and all, of an analysed design (RunDesign's).
analysis::NoiseAnalysis FittedNoise(const DesignReport& report);

/// The bandwidth sweep of an analysed design: the report's where it has one, else swept now
/// (41 designs, each with its noise: some ms in release).
analysis::BandwidthSweep SweepBandwidth(const DesignReport& report);

/// What keeps the input's lock simulation from running on `parts` of the report's design,
/// forward or back: the core's reason with the inputs that set what it names; empty where
/// nothing does.
InputsProblem SimulationProblemOf(const DesignReport& report, const FilterParts& parts);

/// The simulated lock time where the run locked (and stayed locked), else empty: the table's and
/// the JSON's, and the chart's mark.
std::optional<double> SimulatedLockTime(const analysis::LockSimulation& run);

/// The fitted loop's jump from Freq_start to Freq_stop, of an analysed design with the
/// phase-frequency detector: the report's where it has one, else simulated now.
analysis::LockSimulation ForwardSimulation(const DesignReport& report);

/// Calculate alone (and a design by margin's filter), without the analysis: enough to tell
/// whether the design has a problem (the simulation's checks included).
DesignReport CalculateDesign(const DesignInput& input);

/// What went wrong: Calculate's problem in the window's words with the box and option to correct,
/// why the design by margin cannot be made, or what keeps the lock simulation from running, the
/// inputs it names as `name` words them; empty when nothing did.
QString ProblemOf(const DesignReport& report, InputNamer name = OptionName);

/// The warnings of an analysed design, one line each without its design's label: fitted parts
/// its filter does not have, the fitted loop's checks ("capacitor-small: C1 is ..."), a
/// simulation asked of a detector it does not apply to, and a margin design beside it that
/// cannot be made.
QStringList WarningsOf(const DesignReport& report);

/// The parts rounded to `series`, those the filter has.
FilterParts RoundedParts(const FilterParts& parts, ESeries series);

} // namespace marrowick::document
