// The analysis's inputs, one row each (the tolerances, the tolerance run, the margin threshold,
// Kvco at the band's ends, the noise and the lock simulation's): how a design file keys it,
// the tool's option, the result rows' name, the Analysis window's label, its unit, what values it
// takes, its help and its place in AnalysisInputs. The design file's reader and writer, the tool's
// options and --help, the result rows and the problems that name an input all read this table,
// so an input is added or renamed in one place.
#pragma once

#include "analysis/analysis_inputs.h"

#include <QJsonValue>
#include <QString>

#include <span>
#include <utility>
#include <variant>

namespace marrowick::document {

/// Where a design file keeps a row: in the entry itself ("margin-threshold-deg"), or in its
/// object "tolerances", "monte_carlo", "noise", "simulation" or "requirements".
enum class InputGroup { Entry, Tolerances, MonteCarlo, Noise, Simulation, Requirements };

/// How a value is written and read.
enum class InputForm {
    Number,         ///< a finite number
    Percent,        ///< a tolerance, 0 to 100 %
    Degrees,        ///< a phase margin in degrees
    VcoGain,        ///< Kvco: MHz/V in the file and the option, Hz/V in the inputs
    Trials,         ///< a whole number of boards, 0 to kMostTrials
    Seed,           ///< a whole number, 0 to kLargestSeed
    Generator,      ///< a generator's name (trial_generator.h), its enumerator in the inputs
    Frequency,      ///< a frequency in Hz, engineering prefixes allowed ("10M")
    Profile,        ///< a phase-noise profile: OFFSET:DBC_HZ pairs, or [[offset, dbc], ...]
    Band,           ///< two frequencies, 0 < low < high
    Range,          ///< two numbers, low < high
    FrequencyRange, ///< two frequencies, low < high
    LockTime,       ///< a time above 0: seconds in the file and the inputs, ms in the option
    Switch,         ///< true or false: 1 or 0 in the inputs, an option without a value
};

/// A value of one input: none where the analysis may go without it (the reference oscillator's
/// frequency, the start voltage, the rails, the VCO's range), a number, two ends, or a profile.
using InputValue =
    std::variant<std::monostate, double, std::pair<double, double>, analysis::NoiseProfile>;

struct AnalysisInputRow {
    InputGroup group;
    const char* key;       ///< in the design file's object: "rails_v"
    const char* option;    ///< the tool's option, without dashes: "sim-rails-v"
    const char* valueName; ///< the option's value in --help: "low,high"
    const char* name;      ///< the result rows' name: "Simulation rails"
    /// The Analysis window's caption of its box ("Rail low (V)"), and of the high end's box for
    /// two ends ("Rail high (V)"; empty for one value).
    const char* windowLabel;
    const char* windowLabelHigh;
    const char* unit; ///< the result rows' unit: "V"
    InputForm form;
    /// What the value must be, for messages: "the pump's lowest and highest output in V, ...".
    const char* takes;
    /// The option's help; "%1" (and "%2") stand for the default as the option would take it.
    const char* help;
    /// The result rows' text where the value is none ("unlimited"); empty where it always has one.
    const char* without;
    /// Which numbers it takes beyond being finite (every number where empty).
    bool (*accepts)(double);
    InputValue (*get)(const analysis::AnalysisInputs&);
    void (*set)(analysis::AnalysisInputs&, const InputValue&);
};

/// Every row: the noise's in their design-file order, then the simulation's.
std::span<const AnalysisInputRow> AnalysisInputCatalogue();

/// The row of `group` keyed `key`, or none.
const AnalysisInputRow* FindAnalysisInput(InputGroup group, const QString& key);

/// The keys of `group`'s rows, in the catalogue's order, for messages.
QString InputKeysText(InputGroup group);

/// Reads `value` (a design file's value, or an option's text as a string) as `row` takes it; false,
/// with `error` saying what the value must be (without naming the key or the option), when it is
/// not one the row takes or one the noise analysis refuses alone.
bool ReadAnalysisInput(const AnalysisInputRow& row, const QJsonValue& value, InputValue& read,
                       QString& error);

/// `value` as the design file keeps it under `row`'s key; undefined for none (the key is then
/// left out). Kvco is kept in the MHz/V that read back to the very Hz/V.
QJsonValue InputJson(const AnalysisInputRow& row, const InputValue& value);

/// `value` as the option would take it, for --help's defaults: "10:-100,1k:-145", "1k,10M", "-221".
QString InputOptionText(const AnalysisInputRow& row, const InputValue& value);

/// How a front end names an input where a problem names it: the tool by option, the window by
/// label.
using InputNamer = QString (*)(const AnalysisInputRow& row);
/// "--sim-rails-v".
QString OptionName(const AnalysisInputRow& row);
/// "Rail low (V), Rail high (V)": the labels of its boxes on the Analysis window's page.
QString WindowName(const AnalysisInputRow& row);

/// The caption of the Analysis window's box for the row of `group` keyed `key` (which must be
/// one), or of its high end's box.
QString WindowLabel(InputGroup group, const char* key, bool highEnd = false);

/// What keeps a run from being made: the core's reason, and the inputs that set what it names.
struct InputsProblem {
    QString reason;
    std::vector<const AnalysisInputRow*> inputs;
    bool empty() const { return reason.isEmpty(); }
};

/// The problem as a front end words it: "REASON (NAME, NAME)"; empty for no problem.
QString ProblemText(const InputsProblem& problem, InputNamer name);

} // namespace marrowick::document
