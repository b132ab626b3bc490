// One design worked through as the window would, then its parts analysed.
#include "document/design_report.h"

#include "analysis/phase_sweep.h"
#include "design/constants.h"
#include "document/margin_analysis.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace marrowick::document {

namespace {

/// The fitted loop's jump, forward or reversed, with the input's options.
analysis::LockSimulation simulated(const DesignReport& report, bool reverse,
                                   const std::function<void(std::size_t)>& progress = {},
                                   const std::atomic<bool>* cancel = nullptr) {
    // The options are made anew for each run and differ between the two jumps in the direction
    // alone. The fitted parts come from `report.analysis`, which must be there.
    analysis::SimulationOptions options = analysis::SimulationOf(report.input.analysis);
    options.reverse = reverse;
    return analysis::SimulateLock(SimulatedLoopOf(report, report.analysis->fitted), options,
                                  progress, cancel);
}

/// Whether the report's input asks for a tolerance run it can have.
bool asksMonteCarlo(const DesignReport& report) {
    // No trials means no run is asked for. Without an analysis there are no fitted parts to vary,
    // so nothing can be run either.
    return report.analysis && report.input.analysis.monteCarloTrials > 0;
}

/// Whether the report's input asks for a simulation it can have.
bool asksSimulation(const DesignReport& report) {
    return report.analysis && report.input.simulate && report.phaseFrequencyDetector() &&
           report.simulationProblem.empty();
}

const char* orderName(int order) {
    return order == 2 ? "second-order" : order == 3 ? "third-order" : "fourth-order";
}

/// The margin design beside the window's, its exact parts on the record's loop.
MarginReport marginBeside(const DesignReport& report, const analysis::MarginInputs& inputs) {
    // A design that cannot be made leaves its reason in `problem` and the other results empty; the
    // report beside it goes on.
    MarginReport margin{inputs, {}, {}, {}, {}};
    const LoopGains gains = GainsOf(report.design);
    auto designed = analysis::DesignByMargin(inputs, gains, report.design.RefFreq);
    if (const auto* why = std::get_if<std::string>(&designed)) {
        margin.problem = QString::fromStdString(*why);
        return margin;
    }
    // `parts` refers into the design just stored in `margin`, so that must not be replaced while
    // the lines below use it.
    const FilterParts& parts =
        margin.design.emplace(std::get<analysis::MarginDesign>(designed)).parts;
    margin.exact.parts = parts;
    margin.exact.loop = AnalyseLoop(parts, gains);
    margin.exact.figures = analysis::AnalyseFigures(
        parts, gains, analysis::ContextOf(report.design, report.phaseFrequencyDetector()));
    // The noise takes the same settings as the main design's, so the two can be compared.
    margin.noise = analysis::IntegrateNoiseFigures(analysis::NoiseLoopOf(report.design, parts),
                                                   report.input.analysis.noise);
    return margin;
}

/// The long runs of CompleteRuns, those left out of `monteCarlo`, `simulation` and `overPhase`
/// not made.
void completeRuns(DesignReport& report, bool monteCarlo, bool simulation, bool overPhase,
                  const RunHooks& hooks) {
    // Each flag is narrowed to what is asked for, possible and not yet there, so a second call
    // makes just the missing runs.
    monteCarlo = monteCarlo && asksMonteCarlo(report) && !report.monteCarlo;
    simulation = simulation && asksSimulation(report);
    // This must follow the line above: the sweep needs a simulation that is both wanted and
    // possible. It does not need a jump still to be made, so it can run alone when both are
    // already in the report.
    overPhase = overPhase && simulation && !report.overPhase;
    std::vector<bool> jumps; // reverse or not, of the jumps to make
    if (simulation) {
        if (!report.simulation)
            report.simulation.emplace();
        // The forward jump comes first; one the report already holds is neither repeated nor
        // counted in the progress.
        for (const bool reverse : {false, true})
            if (!(reverse ? report.simulation->reverse : report.simulation->forward))
                jumps.push_back(reverse);
    }
    // Each run has an equal share of the progress.
    const std::size_t runs = (monteCarlo ? 1 : 0) + jumps.size() + (overPhase ? 1 : 0);
    std::size_t run = 0;
    // With a tolerance run, two jumps and the sweep there are 4 runs; halfway through the third,
    // `run` is 2 and the hook gets (2 + 0.5) / 4 = 0.625. The minimum keeps a run that counts past
    // its expected total from reaching into the next one's share.
    const auto share = [&](std::size_t done, std::size_t of) {
        if (hooks.progress && of > 0)
            hooks.progress((double(run) + std::min(1.0, double(done) / double(of))) / double(runs));
    };
    if (monteCarlo) {
        // The trials are judged against the report's requirements, so those have to be settled
        // before this runs.
        const analysis::MonteCarloRequest request =
            analysis::MonteCarloRequestOf(report.design, *report.analysis, JudgedInputs(report));
        report.monteCarlo = analysis::RunDesignMonteCarlo(
            report.design, request, [&](std::size_t done) { share(done, request.trials); },
            hooks.cancel);
        ++run;
    }
    // The period limit is the jump's full measure. A jump that ends sooner leaves its share part
    // filled, and the next run starts from its own base.
    const std::size_t limit = report.input.analysis.simulation.periodLimit;
    for (const bool reverse : jumps) {
        (reverse ? report.simulation->reverse : report.simulation->forward) = simulated(
            report, reverse, [&](std::size_t done) { share(done, limit); }, hooks.cancel);
        ++run;
    }
    if (overPhase) {
        // The sweep's runs finish on any of its threads; the hook takes one at a time.
        std::mutex reporting;
        report.overPhase = analysis::SweepStartPhase(
            SimulatedLoopOf(report, report.analysis->fitted),
            analysis::SimulationOf(report.input.analysis), analysis::kSweptStartPhases,
            [&](std::size_t done) {
                const std::lock_guard lock(reporting);
                share(done, analysis::kSweptStartPhases);
            },
            hooks.cancel);
        // A cancelled sweep is dropped whole, so that LacksRuns still finds it missing and a later
        // call makes it again.
        if (report.overPhase->cancelled)
            report.overPhase.reset();
    }
}

} // namespace

// The parts are a parameter because the checks run on the exact parts before any are fitted, and
// on the fitted ones later.
analysis::SimulationLoop SimulatedLoopOf(const DesignReport& report, const FilterParts& parts) {
    return analysis::SimulationLoopOf(report.design, parts, report.input.analysis.vcoGainAtStart,
                                      report.input.analysis.vcoGainAtStop);
}

// Until RunDesign has filled the report's requirements these are the empty ones of a new report,
// not the input's.
analysis::AnalysisInputs JudgedInputs(const DesignReport& report) {
    analysis::AnalysisInputs inputs = report.input.analysis;
    inputs.requirements = report.requirements;
    return inputs;
}

bool DesignReport::phaseFrequencyDetector() const {
    return outcome.detector == DetectorKind::PhaseFrequency;
}

// Works on a copy, so whatever the named parts do not cover stays as it was. Each part goes to its
// own nearest value, without regard to what the others' rounding does to the loop.
FilterParts RoundedParts(const FilterParts& parts, ESeries series) {
    FilterParts rounded = parts;
    for (const analysis::NamedPart& part : analysis::NamedParts(parts))
        analysis::SetPartValue(rounded, part.name, NearestStandardValue(part.value, series));
    return rounded;
}

// Stops at the first problem, leaving the later fields empty. Calculate comes first, also for a
// design by margin, because the margin design takes its gains and reference frequency from the
// record Calculate fills.
DesignReport CalculateDesign(const DesignInput& input) {
    DesignReport report;
    report.input = input;
    report.outcome = Calculate(input.request, report.design);
    if (report.outcome.problem)
        return report;
    if (input.byMargin) {
        auto designed = analysis::DesignByMargin(*input.byMargin, GainsOf(report.design),
                                                 report.design.RefFreq);
        if (const auto* why = std::get_if<std::string>(&designed)) {
            report.marginProblem = QString::fromStdString(*why);
            return report;
        }
        report.byMargin = std::get<analysis::MarginDesign>(std::move(designed));
    }
    // The checks read the pump, the rails, the VCO and the jump; the exact parts stand in for
    // the fitted ones, which RunDesign checks again.
    if (input.simulate && report.phaseFrequencyDetector())
        report.simulationProblem =
            SimulationProblemOf(report, report.byMargin ? report.byMargin->parts
                                        : input.request.filterOrder == kThirdOrderFilter
                                            ? ThirdOrderParts(report.design)
                                            : SecondOrderParts(report.design));
    return report;
}

// Needs a report with its analysis. The result is worked out anew at each call and not kept in the
// report.
analysis::NoiseAnalysis FittedNoise(const DesignReport& report) {
    return analysis::AnalyseNoise(analysis::NoiseLoopOf(report.design, report.analysis->fitted),
                                  report.input.analysis.noise);
}

// Gives the sweep the report holds, or works one out without storing it. A design by margin is
// swept over its crossover, the window's over its loop bandwidth.
analysis::BandwidthSweep SweepBandwidth(const DesignReport& report) {
    if (report.sweep)
        return *report.sweep;
    if (report.byMargin)
        return SweepMarginCrossover(report.design, report.byMargin->inputs,
                                    report.input.analysis.noise);
    return analysis::SweepLoopBandwidth(report.design, report.thirdOrder(),
                                        report.input.request.detectorType,
                                        report.input.analysis.noise);
}

InputsProblem SimulationProblemOf(const DesignReport& report, const FilterParts& parts) {
    const analysis::SimulationLoop loop = SimulatedLoopOf(report, parts);
    // Both directions are tried, as each jump starts from the other end of the range and one may
    // be possible where the other is not. The first refusal, forward before reverse, is the one
    // told.
    for (const bool reverse : {false, true}) {
        analysis::SimulationOptions options = analysis::SimulationOf(report.input.analysis);
        options.reverse = reverse;
        if (const auto problem = analysis::SimulationProblem(loop, options)) {
            InputsProblem refused{
                QStringLiteral("the lock simulation from %1: %2")
                    .arg(reverse ? QStringLiteral("Freq_stop back") : QStringLiteral("Freq_start"),
                         QString::fromStdString(*problem)),
                {}};
            // What the simulation refuses is where the loop starts against the pump's and the
            // VCO's limits, or its work, whose sentence names the jump's ends and the period
            // limit itself (none of them the analysis's inputs).
            if (problem != analysis::SimulationWorkProblem(loop, options))
                for (const char* key : {"rails_v", "v0_v", "vco_range_hz"})
                    refused.inputs.push_back(FindAnalysisInput(InputGroup::Simulation, key));
            return refused;
        }
    }
    // The empty problem is what allows the jumps to be run: asksSimulation tests for it.
    return {};
}

// A run that did not lock has no lock time, whatever its field holds.
std::optional<double> SimulatedLockTime(const analysis::LockSimulation& run) {
    return run.locked ? run.lockTimeS : std::nullopt;
}

// Takes the report's forward jump where it has one; otherwise it simulates on the spot, without
// progress or a way to cancel, and needs the report's analysis for that.
analysis::LockSimulation ForwardSimulation(const DesignReport& report) {
    return report.simulation && report.simulation->forward ? *report.simulation->forward
                                                           : simulated(report, false);
}

// Asks the same two questions as completeRuns, and the two must stay in step, or a run could be
// reported missing that CompleteRuns never makes. After RunDesign an askable simulation still
// lacks its phase sweep, so this stays true until CompleteRuns has made it.
bool LacksRuns(const DesignReport& report) {
    const bool lacksJump =
        !report.simulation || !report.simulation->forward || !report.simulation->reverse;
    return (asksMonteCarlo(report) && !report.monteCarlo) ||
           (asksSimulation(report) && (lacksJump || !report.overPhase));
}

void CompleteRuns(DesignReport& report, const RunHooks& hooks) {
    completeRuns(report, true, true, true, hooks);
}

DesignReport RunDesign(const DesignInput& input, MonteCarloRun monteCarlo, BandwidthSweepRun sweep,
                       SimulationRun simulation) {
    DesignReport report = CalculateDesign(input);
    const bool thirdOrder = input.request.filterOrder == kThirdOrderFilter;
    // A simulation problem does not end the work here: the parts are still analysed, and only the
    // jumps are left out.
    if (report.outcome.problem || !report.marginProblem.isEmpty())
        return report;

    // A margin design's parts come before the window's order, which for a fourth order by margin
    // reads third.
    report.exact.parts = report.byMargin ? report.byMargin->parts
                         : thirdOrder    ? ThirdOrderParts(report.design)
                                         : SecondOrderParts(report.design);
    const LoopGains gains = GainsOf(report.design);
    report.exact.loop = AnalyseLoop(report.exact.parts, gains);
    const auto& series = input.analysis.series;
    // Without a series the rounded parts stay empty, and the exact ones are the start for the
    // fitted.
    if (series) {
        report.series = series;
        report.rounded.parts = RoundedParts(report.exact.parts, *series);
        report.rounded.loop = AnalyseLoop(report.rounded.parts, gains);
    }

    const bool pfd = report.phaseFrequencyDetector();
    // The design's lock time is passed on only where it was the input; in a design from the
    // bandwidth it is a result and nothing anyone required. This must come before JudgedInputs,
    // which reads the report's requirements.
    report.requirements = analysis::AskedRequirements(
        input.analysis.requirements, input.analysis.marginThresholdDeg,
        input.request.mode == DesignMode::FromLockTime ? std::optional(report.design.LockTime)
                                                       : std::nullopt);
    // The checks judge a lock time the engineer asks for, not the window's: the built loop is
    // slower than the formula's nearly always, and that warning would bury the others.
    analysis::AnalysisInputs judged = JudgedInputs(report);
    // This undoes the lock time for the checks alone: the tolerance run takes JudgedInputs afresh
    // and so still sees the one in the report.
    judged.requirements.lockTimeS = input.analysis.requirements.lockTimeS;
    // `built` refers into the report, so `report.analysis` must not be replaced before the last
    // use of it below.
    const analysis::DesignAnalysis& built = report.analysis.emplace(
        report.byMargin ? AnalyseMarginDesign(report.design, *report.byMargin, pfd, judged)
                        : analysis::AnalyseDesign(report.design, thirdOrder, pfd, judged));
    report.exact.figures = built.report.exact;
    // The parts as they stood before any was fitted.
    const PartsAnalysis& unfitted = series ? report.rounded : report.exact;
    // The fitted parts keep their own order: a section fitted beyond the design's adds one.
    report.fitted.parts = built.fitted;
    report.fitted.figures = built.report.fitted;
    // When the fits changed nothing, the loop worked out above is the same and is taken over.
    report.fitted.loop = report.fitted.parts == unfitted.parts
                             ? unfitted.loop
                             : AnalyseLoop(report.fitted.parts, gains);
    if (series)
        report.rounded.figures =
            report.fitted.parts == report.rounded.parts
                ? built.report.fitted
                : analysis::AnalyseFigures(report.rounded.parts, gains,
                                           analysis::ContextOf(report.design, pfd));

    report.noise = analysis::IntegrateNoiseFigures(
        analysis::NoiseLoopOf(report.design, report.analysis->fitted), input.analysis.noise);
    // The report holds no sweep yet, so this call works one out; stored, it is what later calls
    // give back.
    if (sweep == BandwidthSweepRun::Always)
        report.sweep = SweepBandwidth(report);
    // Replaces the verdict CalculateDesign reached on the exact parts. It has to come before the
    // runs, which a problem found here prevents.
    if (input.simulate && pfd)
        report.simulationProblem = SimulationProblemOf(report, built.fitted);

    if (input.analysis.margin && !report.byMargin)
        report.margin = marginBeside(report, *input.analysis.margin);

    // The start phase sweep is left to CompleteRuns, and the empty hooks mean these runs report no
    // progress and cannot be cancelled.
    completeRuns(report, monteCarlo == MonteCarloRun::IfAsked, simulation == SimulationRun::IfAsked,
                 false, {});
    return report;
}

DesignReport RunDesign(const DesignInput& input, std::optional<ESeries> series,
                       BandwidthSweepRun sweep) {
    // The argument replaces the input's series even when it is empty, which then asks for the
    // exact parts.
    DesignInput withSeries = input;
    withSeries.analysis.series = series;
    return RunDesign(withSeries, MonteCarloRun::IfAsked, sweep);
}

// Calculate's problem comes first, since nothing after it was worked out; the simulation's is told
// last, as the design itself stands without it.
QString ProblemOf(const DesignReport& report, InputNamer name) {
    if (report.outcome.problem)
        return ProblemText(*report.outcome.problem);
    return report.marginProblem.isEmpty() ? ProblemText(report.simulationProblem, name)
                                          : report.marginProblem;
}

// A report without an analysis has no warnings; ProblemOf tells why it stopped.
QStringList WarningsOf(const DesignReport& report) {
    QStringList warnings;
    if (!report.analysis)
        return warnings;
    // %1 stands twice in the text, and one argument fills both places. The order named is the
    // fitted filter's, which a fitted section may have raised above the design's.
    for (const std::string& part : report.analysis->unusedFits)
        warnings << QStringLiteral("the fitted %1 is left out: a %2 filter has no %1")
                        .arg(QString::fromStdString(part),
                             QLatin1String(orderName(report.fitted.parts.order())));
    for (const analysis::DesignCheck& check : report.analysis->report.checks)
        warnings << QStringLiteral("%1: %2").arg(QString::fromStdString(check.code),
                                                 QString::fromStdString(check.message));
    // Told as a warning because the design is complete without the simulation, which
    // asksSimulation leaves out for these detectors.
    if (report.input.simulate && !report.phaseFrequencyDetector())
        warnings << QStringLiteral("the lock simulation does not apply to the %1 detector: it "
                                   "simulates the phase-frequency detector (--detector pfd)")
                        .arg(report.outcome.detector == DetectorKind::Exor
                                 ? QStringLiteral("exor")
                                 : QStringLiteral("jk-ff"));
    if (report.margin && !report.margin->problem.isEmpty())
        warnings << QStringLiteral("the margin design beside it cannot be made: %1")
                        .arg(report.margin->problem);
    return warnings;
}

} // namespace marrowick::document
