// What the analysis of the loop as built takes beyond the design, as a design file or the
// tool's command line gives it: the series, the parts fitted, and the catalogue's inputs (the
// tolerances, the tolerance run, the margin threshold, the VCO's gain at the band ends, the noise
// sources and the lock simulation's options). The command line gives them for every design, and a
// design file's entry may give its own: each value an entry gives is taken over the command
// line's, value by value (one part of "fit", one field of "tolerances", "noise" or
// "simulation"), and a value neither gives is the analysis's default.
#pragma once

#include "analysis/analysis_inputs.h"
#include "design/standard_values.h"
#include "document/input_catalogue.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace marrowick::document {

/// The most trials a tolerance run may ask for: each keeps its figures until the run ends.
inline constexpr std::size_t kMostTrials = 1000000;
/// The largest seed: 2^53, which every JSON reader holds exactly.
inline constexpr std::uint64_t kLargestSeed = std::uint64_t(1) << 53;

/// The settings as given, each empty where not given.
struct AnalysisSettings {
    /// Given: a series, or empty for the exact values ("exact").
    std::optional<std::optional<ESeries>> series;
    /// Parts fitted by name, in farads and ohms; a name may be one the design's filter lacks.
    std::map<std::string, double, std::less<>> fit;
    /// The other inputs given, by their catalogue rows: the tolerances, the tolerance run, the
    /// margin threshold, Kvco at the band's ends, the noise and the simulation's.
    std::map<const AnalysisInputRow*, InputValue> catalogued;
    /// Whether the lock simulation runs: --simulate, or a design file's "simulate".
    std::optional<bool> simulate;
    /// The simulation's pump values under their earlier names, by the noise row each stands for,
    /// until ResolveEarlierPump (pump_settings.h) makes them the one pump.
    std::map<const AnalysisInputRow*, InputValue> earlierPump;
    /// Whether a design file's entry holds a "simulation" object.
    bool simulationGroup = false;
};

/// `entry`'s settings over `base`'s: every value `entry` gives, and `base`'s where it gives none.
AnalysisSettings SettingsOver(const AnalysisSettings& entry, const AnalysisSettings& base);

/// The analysis's inputs: the settings given, the defaults for the rest (exact values, the
/// tolerances 5 % C, 1 % R, 10 % Kvco, 5 % Icp, no tolerance run, seed 1, 30 degrees, the noise
/// inputs' own, their pump simulated without rails or limits). The noise inputs are
/// not checked together here: see NoiseInputsProblem.
analysis::AnalysisInputs InputsOf(const AnalysisSettings& settings);

/// Whether the settings ask for the lock simulation; not unless asked.
bool SimulationAsked(const AnalysisSettings& settings);

// The readers of the values, shared by the options and the design file. Each gives the value, or
// empty with `error` saying what the value must be (without naming the option or the key).

/// "C1=2.2n,R2=1.2k": parts by name, values in farads and ohms or with engineering prefixes.
std::optional<std::map<std::string, double, std::less<>>> ReadFitList(const QString& text,
                                                                      QString& error);
/// One fitted part's value: a number in farads or ohms, or a text such as "2.2n" or "4k7".
std::optional<double> ReadFitValue(const QString& part, const QJsonValue& value, QString& error);
/// Whether `name` names a part: C1, C2, R2, R3, C3, and R4, C4 (kept for a fourth order).
bool IsFitPartName(const QString& name);
/// "exact", or a series E6 to E192.
std::optional<std::optional<ESeries>> ReadSeries(const QString& text, QString& error);
/// A tolerance, percent: 0 to 100.
std::optional<double> ReadPercent(const QJsonValue& value, QString& error);
/// A number of trials, 0 to kMostTrials.
std::optional<std::size_t> ReadTrials(const QJsonValue& value, QString& error);
/// A seed, 0 to kLargestSeed.
std::optional<std::uint64_t> ReadSeed(const QJsonValue& value, QString& error);
/// A margin threshold in degrees: any finite number.
std::optional<double> ReadDegrees(const QJsonValue& value, QString& error);
/// Kvco in MHz/V, above 0 and finite; the value is given back in Hz/V.
std::optional<double> ReadVcoGain(const QJsonValue& value, QString& error);

/// A phase-noise profile: "10:-100,1k:-145" (offset in Hz, a prefix allowed, and level in
/// dBc/Hz, pairs separated by commas), or in a design file also a list of [offset_hz, dbc_hz]
/// pairs; offsets above 0 and rising. "none", or an empty list: no noise from that source.
std::optional<analysis::NoiseProfile> ReadNoiseProfile(const QJsonValue& value, QString& error);
/// The band the noise is integrated over: "1k,10M", or [1000, 1e7]; 0 < low < high.
std::optional<std::pair<double, double>> ReadNoiseBand(const QJsonValue& value, QString& error);

/// The design file's keys, and the options' names.
namespace settings_keys {
inline constexpr const char* kFit = "fit";
inline constexpr const char* kSeries = "series";
inline constexpr const char* kTolerances = "tolerances";
inline constexpr const char* kMonteCarlo = "monte_carlo";
inline constexpr const char* kMarginThreshold = "margin-threshold-deg";
inline constexpr const char* kVcoGainAtStart = "kvco-start-mhz-per-v";
inline constexpr const char* kVcoGainAtStop = "kvco-stop-mhz-per-v";
inline constexpr const char* kNoise = "noise";
inline constexpr const char* kSimulate = "simulate";
inline constexpr const char* kSimulation = "simulation";
inline constexpr const char* kRequirements = "requirements";
} // namespace settings_keys

/// Whether `key` is one of a design file entry's analysis keys.
bool IsSettingsKey(const QString& key);

/// Adds the entry's analysis key `key` with `value` to `settings`; false, with `error` naming
/// the key (and the inner key) at fault, when it is not one that key takes.
bool ReadSettingsKey(const QString& key, const QJsonValue& value, AnalysisSettings& settings,
                     QString& error);

} // namespace marrowick::document
