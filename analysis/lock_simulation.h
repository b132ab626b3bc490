// The loop's jump simulated in time, event by event and exactly: the tri-state phase-frequency
// detector, the charge pump (with its leakage, mismatch, reset delay and rails), the fitted
// filter as a passive ladder driven by the pump's current, and the VCO and divider. Between two
// events the pump's current is constant and the ladder's state follows its linear equations in
// closed form (its modes, found once per design); each event (an edge, a reset, a rail, a VCO
// limit) is found by root finding on the exact solution. Nothing is stepped in fixed time.
#pragma once

#include "analysis/loop_parts.h"
#include "design/loop_design.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marrowick::analysis {

/// The events a run may handle by default: a reference edge, a divider edge, a reset's end, a
/// rail or a VCO limit reached or left each count one. Some minutes of one core; a run of a
/// thousand million periods of a jump of a few percent fits.
inline constexpr std::size_t kMostSimulationEvents = 4'000'000'000;

/// What the simulation takes beyond the loop; the defaults are an ideal pump without rails.
struct SimulationOptions {
    /// The pump without leakage, mismatch or reset delay, whatever they are set to.
    bool idealPump = false;
    double resetDelayNs = 0; ///< how long both pumps stay on once both edges have come
    /// The pump's output held within [low, high] volts; empty: no rails.
    std::optional<std::pair<double, double>> railsV;
    /// The control voltage locked at the start frequency; empty: the middle of the rails, or 0.
    std::optional<double> v0V;
    double leakageNa = 0;       ///< drawn out of the filter all the time
    double mismatchPercent = 0; ///< (I_up - I_down) / Icp
    /// The VCO's tuning range, [low, high] Hz; empty: unlimited.
    std::optional<std::pair<double, double>> vcoRangeHz;
    bool reverse = false; ///< from Freq_stop to Freq_start instead
    /// The divider's phase at the jump, degrees in [0, 360): its count that share of N ahead of
    /// the locked loop's, so its first edge comes that much early (0: on the reference edge).
    double startPhaseDeg = 0;
    std::size_t periodLimit = 10'000'000; ///< reference periods at most: the user's stop
    /// Events at most: the run's work, whatever a period costs (a VCO far above N times the
    /// reference makes many divider edges a period).
    std::size_t eventLimit = kMostSimulationEvents;
    friend bool operator==(const SimulationOptions&, const SimulationOptions&) = default;
};

/// The loop simulated: its parts as fitted, its gains and the jump.
struct SimulationLoop {
    FilterParts parts;
    double pumpCurrentA = 0;  ///< Icp
    double vcoGainHzPerV = 0; ///< Kvco
    double referenceHz = 0;   ///< the detector's frequency
    double startHz = 0;       ///< the VCO before the jump (Freq_start)
    double stopHz = 0;        ///< after it (Freq_stop)
    double toleranceHz = 0;   ///< the frequency error allowed at the lock time
    /// Kvco at Freq_start and at Freq_stop where both are given: the VCO follows that tuning
    /// curve, Kvco linear in the control voltage between the two ends' voltages (so f quadratic
    /// in it), and `vcoGainHzPerV` is not used; empty: Kvco constant.
    std::optional<std::pair<double, double>> vcoGainEndsHzPerV;
};

/// The record's loop with `parts` fitted.
SimulationLoop SimulationLoopOf(const LoopDesign& design, const FilterParts& parts);

/// The same with Kvco at each band end, Hz/V, where both are given (the analysis inputs').
SimulationLoop SimulationLoopOf(const LoopDesign& design, const FilterParts& parts,
                                std::optional<double> gainAtStartHzPerV,
                                std::optional<double> gainAtStopHzPerV);

/// The VCO's frequency at control voltage `v` for a loop locked at Freq_start at `v0`, on its
/// tuning curve (unlimited, and none below 0 Hz left to the caller).
double VcoFrequencyAt(const SimulationLoop& loop, double v0, double v);

struct LockSimulation {
    /// Samples for the charts (events and, from the closed form, 32 points a reference
    /// period between them), at rising time from the jump:
    /// the VCO's frequency error from the target (Hz) and the control voltage (V). Long runs keep
    /// an even subset, some thousands of points.
    std::vector<double> timeS, frequencyErrorHz, controlV;
    /// The frequency counted over each divider period (N cycles over the period's length), with
    /// the period's start and end; thinned like the samples.
    std::vector<double> countedStartS, countedTimeS, countedErrorHz;
    /// The phase error at each reference edge, in cycles of the reference (thinned too).
    std::vector<double> edgeTimeS, phaseErrorCycles;
    std::size_t cycleSlips = 0;
    std::size_t periods = 0;         ///< reference periods simulated
    std::size_t events = 0;          ///< events handled: the run's work
    std::optional<double> lockTimeS; ///< the first divider edge after which every counted
                                     ///< frequency stays within the tolerance
    bool locked = false;       ///< stayed locked as long as it took to lock (at least 20 periods)
    bool limitReached = false; ///< stopped at the period limit or the event limit
    bool eventLimitReached = false; ///< stopped at the event limit
    bool cancelled = false;
    /// The VCO stood at an end of its range at some time (a range that never binds leaves the
    /// run as it is without one).
    bool reachedVcoLimit = false;
    double v0V = 0; ///< the control voltage locked at Freq_start (the reverse run starts above it)
    bool linearTuning = true; ///< Kvco constant, not a tuning curve: f a line in the voltage
};

/// The events a run of `options` on `loop` may handle: the period limit times a period's events
/// at the start, one reference edge, a reset with a reset delay, and the divider's edges, the
/// VCO's cycles a period over N (from Freq_start: Freq_start / Freq_stop), at least one as the
/// loop comes to lock.
double SimulationEvents(const SimulationLoop& loop, const SimulationOptions& options);

/// Why a run of `options` on `loop` would take more events than its event limit allows, in a
/// sentence naming the inputs that set its work (Freq_start, Freq_stop, the period limit); empty
/// where it would not.
std::optional<std::string> SimulationWorkProblem(const SimulationLoop& loop,
                                                 const SimulationOptions& options);

/// What keeps `options` from being simulated on `loop`, in a sentence for the user; empty where
/// nothing does: rails or a VCO range the wrong way round or not finite, a negative reset
/// delay or leakage, a mismatch of 100 % or more, a starting phase outside [0, 360), a start that
/// cannot have been locked (its control voltage outside the rails, or its frequency outside the
/// VCO's range), or, those being right, its work (SimulationWorkProblem).
std::optional<std::string> SimulationProblem(const SimulationLoop& loop,
                                             const SimulationOptions& options);

/// Simulates `loop`'s jump; with a SimulationProblem other than its work, nothing (no periods,
/// not locked). Whatever its work, a run stops at the event limit. `progress` (if set) is called
/// now and then, by periods and by events, with the periods done; `cancel` (if set) stops the
/// run within some thousand events of being set.
LockSimulation SimulateLock(const SimulationLoop& loop, const SimulationOptions& options,
                            const std::function<void(std::size_t)>& progress = {},
                            const std::atomic<bool>* cancel = nullptr);

} // namespace marrowick::analysis
