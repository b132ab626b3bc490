// The noise and lock-simulation inputs, one row each, and what reads, writes and names them.
#include "document/input_catalogue.h"

#include "analysis/engineering_units.h"
#include "document/analysis_settings.h"
#include "document/json_values.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace marrowick::document {

namespace {

using analysis::AnalysisInputs;

// An `accepts` test for a row. Zero fails it, and so does a NaN, for which the comparison is
// false.
bool positive(double value) {
    return value > 0;
}
// Half-open, so that each phase has a single spelling: 0 and 359.9 pass, while 360 is refused
// rather than wrapped round to 0.
bool withinTurn(double degrees) {
    return degrees >= 0 && degrees < 360;
}

// Throws std::bad_variant_access where the value holds no number, so it suits only rows that
// cannot go without one. Rows that can must read through optionalIn or endsIn.
double numberIn(const InputValue& value) {
    return std::get<double>(value);
}
// Anything but a number, std::monostate above all, becomes an empty optional instead of an
// exception. That is how a null in the JSON clears a setting.
std::optional<double> optionalIn(const InputValue& value) {
    const auto* number = std::get_if<double>(&value);
    return number ? std::optional(*number) : std::nullopt;
}
// The same as optionalIn for a pair of ends: a value of another kind gives none and does not
// throw.
std::optional<std::pair<double, double>> endsIn(const InputValue& value) {
    const auto* ends = std::get_if<std::pair<double, double>>(&value);
    return ends ? std::optional(*ends) : std::nullopt;
}
// The generator travels through InputValue as the number of its enumerator, so it is cast back
// before its name is looked up.
QString generatorName(const InputValue& value) {
    const std::string_view name =
        analysis::GeneratorName(static_cast<analysis::TrialGenerator>(numberIn(value)));
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}
// The way out that mirrors optionalIn and endsIn: an empty optional becomes a default InputValue,
// which InputJson recognises as std::monostate.
template <typename T> InputValue optionalValue(const std::optional<T>& value) {
    return value ? InputValue(*value) : InputValue();
}

// Each row's place in AnalysisInputs.
#define MARROWICK_NUMBER(member)                                                                   \
    [](const AnalysisInputs& inputs) { return InputValue(inputs.member); },                        \
        [](AnalysisInputs& inputs, const InputValue& value) {                                      \
            inputs.member = numberIn(value);                                                       \
        }
// Expands to two of a row's initialisers, the getter and then the setter, so it must stand last in
// the row. `in` is optionalIn or endsIn, whichever fits the member's type; with either, setting
// std::monostate empties the member.
#define MARROWICK_OPTIONAL(member, in)                                                             \
    [](const AnalysisInputs& inputs) { return optionalValue(inputs.member); },                     \
        [](AnalysisInputs& inputs, const InputValue& value) {                                      \
            inputs.member = in(value);                                                             \
        }

// The fields are positional, and three of them steer the code. A non-empty text just before the
// `accepts` test (`without`) lets null through, so such a row needs a setter that takes
// std::monostate, as MARROWICK_OPTIONAL's does. The form picks the reader and the writer. `takes`
// completes the refusal "takes ..., not ...", and may stay empty only for forms whose readers word
// their own errors. The order of the rows is the order InputKeysText lists them in.
const AnalysisInputRow kRows[] = {
    {InputGroup::Tolerances, "c_percent", "tol-c", "percent", "Capacitor tolerance", "Capacitors",
     "", "%", InputForm::Percent, "", "Capacitors' tolerance, percent (default %1).", "", nullptr,
     MARROWICK_NUMBER(tolerances.capacitorPercent)},
    {InputGroup::Tolerances, "r_percent", "tol-r", "percent", "Resistor tolerance", "Resistors", "",
     "%", InputForm::Percent, "", "Resistors' tolerance, percent (default %1).", "", nullptr,
     MARROWICK_NUMBER(tolerances.resistorPercent)},
    {InputGroup::Tolerances, "kvco_percent", "tol-kvco", "percent", "Kvco tolerance",
     "VCO gain Kvco", "", "%", InputForm::Percent, "",
     "The VCO gain's tolerance, percent (default %1).", "", nullptr,
     MARROWICK_NUMBER(tolerances.vcoGainPercent)},
    {InputGroup::Tolerances, "icp_percent", "tol-icp", "percent", "Icp tolerance",
     "Charge-pump current", "", "%", InputForm::Percent, "",
     "The charge-pump current's tolerance, percent (default %1).", "", nullptr,
     MARROWICK_NUMBER(tolerances.pumpCurrentPercent)},
    {InputGroup::MonteCarlo, "trials", "monte-carlo", "N", "Tolerance run trials",
     "Boards (trials)", "", "", InputForm::Trials, "",
     "Run N boards with every part and gain drawn within its tolerance, and report the spread of "
     "the fitted loop's figures and the yield (0, the default: no run; at most 1000000).",
     "", nullptr,
     [](const AnalysisInputs& inputs) { return InputValue(double(inputs.monteCarloTrials)); },
     [](AnalysisInputs& inputs, const InputValue& value) {
         // The cast is defined only for a number that fits std::size_t once its fraction is
         // dropped, so the value must be in range before it is set.
         inputs.monteCarloTrials = static_cast<std::size_t>(numberIn(value));
     }},
    {InputGroup::MonteCarlo, "seed", "seed", "S", "Tolerance run seed", "Seed", "", "",
     InputForm::Seed, "", "The tolerance run's seed, 0 to 2^53 (default 1).", "", nullptr,
     [](const AnalysisInputs& inputs) { return InputValue(double(inputs.seed)); },
     [](AnalysisInputs& inputs, const InputValue& value) {
         // A double holds every whole number up to 2^53, so a seed within that limit passes
         // through InputValue unchanged. One above it, 9007199254740993 would already arrive as
         // 9007199254740992.
         inputs.seed = static_cast<std::uint64_t>(numberIn(value));
     }},
    {InputGroup::MonteCarlo, "generator", "monte-carlo-generator", "NAME",
     "Tolerance run generator", "Generator", "", "", InputForm::Generator,
     "xoshiro256 or mt19937_64",
     "The tolerance run's random numbers: xoshiro256 (the default) or mt19937_64, the generator "
     "of design files that name none.",
     "", nullptr, [](const AnalysisInputs& inputs) { return InputValue(double(inputs.generator)); },
     [](AnalysisInputs& inputs, const InputValue& value) {
         // Casts whatever number it is given, so that number must come from an enumerator, as in
         // ReadAnalysisInput, which accepts the generator by name only.
         inputs.generator = static_cast<analysis::TrialGenerator>(numberIn(value));
     }},
    {InputGroup::Entry, settings_keys::kMarginThreshold, settings_keys::kMarginThreshold, "deg",
     "Margin threshold", "Least phase margin a board must keep", "", "deg", InputForm::Degrees, "",
     "The least phase margin the fitted loop must keep, degrees, for its check and the tolerance "
     "run's yield (default 30).",
     "", nullptr, MARROWICK_NUMBER(marginThresholdDeg)},
    {InputGroup::Entry, settings_keys::kVcoGainAtStart, settings_keys::kVcoGainAtStart, "value",
     "Kvco at Freq_start", "Kvco at Freq_start (Hz/V)", "", "Hz/V", InputForm::VcoGain, "",
     "VCO sensitivity at Freq_start, MHz/V, for the band's start (default: --kvco-mhz-per-v).",
     "as Kvco", nullptr, MARROWICK_OPTIONAL(vcoGainAtStart, optionalIn)},
    {InputGroup::Entry, settings_keys::kVcoGainAtStop, settings_keys::kVcoGainAtStop, "value",
     "Kvco at Freq_stop", "Kvco at Freq_stop (Hz/V)", "", "Hz/V", InputForm::VcoGain, "",
     "VCO sensitivity at Freq_stop, MHz/V, for the band's stop (default: --kvco-mhz-per-v).",
     "as Kvco", nullptr, MARROWICK_OPTIONAL(vcoGainAtStop, optionalIn)},

    {InputGroup::Noise, "reference", "noise-reference", "profile", "Reference phase noise",
     "Reference oscillator", "", "dBc/Hz", InputForm::Profile, "",
     "The reference oscillator's phase noise at its own frequency: OFFSET:DBC_HZ pairs at rising "
     "offsets separated by commas (offsets in Hz, a prefix k or M allowed), or none (default %1).",
     "", nullptr, [](const AnalysisInputs& inputs) { return InputValue(inputs.noise.reference); },
     [](AnalysisInputs& inputs, const InputValue& value) {
         // Needs a profile in the value and throws on any other kind. No noise is a profile
         // without points, not std::monostate.
         inputs.noise.reference = std::get<analysis::NoiseProfile>(value);
     }},
    {InputGroup::Noise, "vco", "noise-vco", "profile", "VCO phase noise", "VCO, free-running", "",
     "dBc/Hz", InputForm::Profile, "",
     "The free-running VCO's phase noise at the output, as for --noise-reference (default %1).", "",
     nullptr, [](const AnalysisInputs& inputs) { return InputValue(inputs.noise.vco); },
     [](AnalysisInputs& inputs, const InputValue& value) {
         inputs.noise.vco = std::get<analysis::NoiseProfile>(value);
     }},
    {InputGroup::Noise, "reference_hz", "noise-reference-hz", "Hz",
     "Reference oscillator frequency", "Reference oscillator at (Hz)", "", "Hz",
     InputForm::Frequency, "the reference oscillator's frequency in Hz (10M, 1e7)",
     "The reference oscillator's frequency, Hz, at which its profile is given; the reference "
     "divider is R = this / Fref (default %1).",
     "the phase detector's", nullptr, MARROWICK_OPTIONAL(noise.referenceHz, optionalIn)},
    {InputGroup::Noise, "fom_dbc_hz", "noise-fom-dbc-hz", "dBc/Hz",
     "PLL chip noise floor (1 Hz, N = 1)", "FoM (dBc/Hz)", "", "dBc/Hz", InputForm::Number,
     "the chip's normalised floor in dBc/Hz",
     "The PLL chip's normalised noise floor, dBc/Hz at 1 Hz phase-detector frequency and N = 1 "
     "(default %1).",
     "", nullptr, MARROWICK_NUMBER(noise.fomDbcHz)},
    {InputGroup::Noise, "fom_flicker_dbc_hz", "noise-fom-flicker-dbc-hz", "dBc/Hz",
     "PLL chip flicker noise (10 kHz, 1 GHz)", "Flicker FoM (dBc/Hz)", "", "dBc/Hz",
     InputForm::Number, "the chip's normalised flicker noise in dBc/Hz",
     "The PLL chip's normalised flicker noise, dBc/Hz at 10 kHz offset from a 1 GHz output "
     "(default %1).",
     "", nullptr, MARROWICK_NUMBER(noise.fomFlickerDbcHz)},
    {InputGroup::Noise, "temperature_k", "noise-temperature-k", "K", "Filter temperature",
     "Temperature (K)", "", "K", InputForm::Number, "the filter's temperature in kelvin",
     "The loop filter's temperature, K, for its resistors' noise (default %1).", "", nullptr,
     MARROWICK_NUMBER(noise.temperatureK)},
    {InputGroup::Noise, "leakage_na", "noise-leakage-na", "nA", "Charge-pump leakage",
     "Leakage (nA)", "", "nA", InputForm::Number, "the charge pump's leakage in nA",
     "The charge pump's leakage, nA, for the reference spurs and the simulation (default %1).", "",
     nullptr, MARROWICK_NUMBER(noise.leakageNa)},
    {InputGroup::Noise, "mismatch_percent", "noise-mismatch-percent", "percent",
     "Charge-pump mismatch", "Mismatch (%)", "", "%", InputForm::Number,
     "the pumps' mismatch in percent of Icp",
     "The up and down pumps' mismatch, percent of Icp, for the reference spurs and the "
     "simulation (default %1).",
     "", nullptr, MARROWICK_NUMBER(noise.mismatchPercent)},
    {InputGroup::Noise, "reset_pulse_ns", "noise-reset-pulse-ns", "ns", "Reset pulse",
     "Reset pulse (ns)", "", "ns", InputForm::Number, "the detector's reset pulse in ns",
     "How long the phase detector keeps both pumps on after the later edge, ns, for the spurs and "
     "as the simulation's reset delay (default %1).",
     "", nullptr, MARROWICK_NUMBER(noise.resetPulseNs)},
    {InputGroup::Noise, "band_hz", "noise-band-hz", "low,high", "Noise band", "Band from (Hz)",
     "to (Hz)", "Hz", InputForm::Band, "",
     "The offsets the noise is integrated over, LOW,HIGH in Hz (default %1).", "", nullptr,
     [](const AnalysisInputs& inputs) {
         // Two members share this one row, so they leave as a pair, the low end first.
         return InputValue(std::pair(inputs.noise.bandLowHz, inputs.noise.bandHighHz));
     },
     [](AnalysisInputs& inputs, const InputValue& value) {
         // Both ends are replaced together, so the check in acceptedAlone sees the band as given
         // and not a new low end beside a default high one.
         std::tie(inputs.noise.bandLowHz, inputs.noise.bandHighHz) =
             std::get<std::pair<double, double>>(value);
     }},

    {InputGroup::Simulation, "ideal_pump", "sim-ideal-pump", "", "Simulation ideal pump",
     "Ideal pump", "", "", InputForm::Switch, "true or false",
     "Simulate an ideal charge pump: no leakage, mismatch or reset delay, whatever the pump's "
     "--noise-leakage-na, --noise-mismatch-percent and --noise-reset-pulse-ns (default: the pump "
     "as they describe it).",
     "", nullptr,
     [](const AnalysisInputs& inputs) {
         // InputValue carries a switch as 1 or 0. InputJson and ReadAnalysisInput turn it from and
         // to a JSON boolean.
         return InputValue(inputs.simulation.idealPump ? 1.0 : 0.0);
     },
     [](AnalysisInputs& inputs, const InputValue& value) {
         inputs.simulation.idealPump = numberIn(value) != 0;
     }},
    {InputGroup::Simulation, "rails_v", "sim-rails-v", "low,high", "Simulation rails",
     "Rail low (V)", "Rail high (V)", "V", InputForm::Range,
     "the pump's lowest and highest output in V, the first below the second (0.5,4.5 or "
     "[0.5, 4.5])",
     "The charge pump's output held within LOW,HIGH volts in the simulation (default: no rails).",
     "none", nullptr, MARROWICK_OPTIONAL(simulation.railsV, endsIn)},
    {InputGroup::Simulation, "v0_v", "sim-v0-v", "V", "Simulation start voltage", "v0 (V)", "", "V",
     InputForm::Number, "the control voltage at the start in V",
     "The control voltage at Freq_start, V, in the simulation (default: the middle of the rails, "
     "or 0).",
     "the middle of the rails, or 0", nullptr, MARROWICK_OPTIONAL(simulation.v0V, optionalIn)},
    {InputGroup::Simulation, "vco_range_hz", "sim-vco-range-hz", "low,high", "Simulation VCO range",
     "VCO from (Hz)", "to (Hz)", "Hz", InputForm::FrequencyRange,
     "the VCO's lowest and highest frequency in Hz, the first below the second (2.3G,2.6G or "
     "[2.3e9, 2.6e9])",
     "The VCO's tuning range, LOW,HIGH in Hz, in the simulation (default: unlimited).", "unlimited",
     nullptr, MARROWICK_OPTIONAL(simulation.vcoRangeHz, endsIn)},
    {InputGroup::Simulation, "start_phase_deg", "sim-start-phase-deg", "degrees",
     "Simulation starting phase", "Start phase (deg)", "", "deg", InputForm::Number,
     "the divider's phase at the jump in degrees, from 0 up to 360",
     "The divider's phase at the jump, degrees ahead of the reference edge, in the simulation "
     "(default 0).",
     "", withinTurn, MARROWICK_NUMBER(simulation.startPhaseDeg)},

    {InputGroup::Requirements, "lock_time_s", "require-lock-time-ms", "ms", "Required lock time",
     "Lock time at most (ms)", "", "s", InputForm::LockTime, "a lock time above 0",
     "The longest real lock time (to within the frequency error) the fitted loop and a board may "
     "take, ms (default: the lock time given, where the design gives one).",
     "the lock time given, if any", positive,
     MARROWICK_OPTIONAL(requirements.lockTimeS, optionalIn)},
    {InputGroup::Requirements, "phase_margin_deg", "require-margin-deg", "deg",
     "Required phase margin", "Phase margin at least (deg)", "", "deg", InputForm::Degrees, "",
     "The least phase margin the fitted loop and a board must keep, degrees (default: "
     "--margin-threshold-deg).",
     "the margin threshold", nullptr, MARROWICK_OPTIONAL(requirements.phaseMarginDeg, optionalIn)},
    {InputGroup::Requirements, "peaking_db", "require-peaking-db", "dB", "Required peaking",
     "Peaking at most (dB)", "", "dB", InputForm::Number, "the largest closed-loop peaking in dB",
     "The largest closed-loop peaking the fitted loop may show, dB (default: not judged).",
     "not judged", nullptr, MARROWICK_OPTIONAL(requirements.peakingDb, optionalIn)},
    {InputGroup::Requirements, "spur_dbc", "require-spur-dbc", "dBc", "Required reference spur",
     "Reference spur at most (dBc)", "", "dBc", InputForm::Number,
     "the largest reference spur in dBc",
     "The largest reference spur the fitted loop may give, dBc (default: not judged).",
     "not judged", nullptr, MARROWICK_OPTIONAL(requirements.spurDbc, optionalIn)},
    {InputGroup::Requirements, "jitter_fs", "require-jitter-fs", "fs", "Required rms jitter",
     "Jitter at most (fs)", "", "fs", InputForm::Number, "an rms jitter in fs above 0",
     "The largest rms jitter over the noise band the fitted loop may give, fs (default: not "
     "judged).",
     "not judged", positive, MARROWICK_OPTIONAL(requirements.jitterFs, optionalIn)},
};

#undef MARROWICK_NUMBER
#undef MARROWICK_OPTIONAL

/// The noise analysis's own verdict on one value, put among the defaults: what it refuses
/// alone is refused under the value's own name.
bool acceptedAlone(const AnalysisInputRow& row, const InputValue& read, const QJsonValue& value,
                   QString& error) {
    // The other groups have no further check here: their values have already passed the reader of
    // their form and the row's `accepts`.
    if (row.group != InputGroup::Noise)
        return true;
    // Every other input keeps its default, so the verdict falls on this value alone. Two given
    // values that do not go together are not found here, since they never meet in one probe.
    AnalysisInputs probe;
    row.set(probe, read);
    if (const auto problem = analysis::NoiseInputsProblem(probe.noise)) {
        // The form of arg with two strings fills both places in one pass, so a "%2" within the
        // shown value is not taken for a placeholder.
        error = QStringLiteral("cannot be \"%1\": %2")
                    .arg(ShownValue(value), QString::fromStdString(*problem));
        return false;
    }
    return true;
}

/// Kvco in the MHz/V that read back to the very Hz/V: the nearest, nudged by an ulp where the
/// product rounds away.
double megahertzPerVolt(double hertzPerVolt) {
    // The division rounds once and the multiplication on reading rounds again, so the two need not
    // cancel. Many values come back at once: 20000000 Hz/V gives 20, and 20 * 1e6 is exact.
    double mhz = hertzPerVolt / 1e6;
    // Each step moves one representable number towards the target. The limit of four ends the
    // search where no double multiplies back exactly, and for a NaN, which never equals itself;
    // the last candidate is then returned as the nearest found.
    for (int step = 0; step < 4 && mhz * 1e6 != hertzPerVolt; ++step)
        mhz = std::nextafter(mhz, mhz * 1e6 < hertzPerVolt ? HUGE_VAL : -HUGE_VAL);
    return mhz;
}

} // namespace

// The span looks into a static array, so it and pointers to its rows stay valid after the call.
// InputsProblem can therefore name its inputs by row pointer.
std::span<const AnalysisInputRow> AnalysisInputCatalogue() {
    return kRows;
}

// Group and key are matched together and exactly, case included. A key looked up under the wrong
// group gives null, which the caller has to handle.
const AnalysisInputRow* FindAnalysisInput(InputGroup group, const QString& key) {
    const auto* row = std::ranges::find_if(
        kRows, [&](const AnalysisInputRow& r) { return r.group == group && key == r.key; });
    // The search answers a miss with the end of the array, which must not be read, hence the null.
    return row == std::end(kRows) ? nullptr : row;
}

// A group without rows gives an empty string.
QString InputKeysText(InputGroup group) {
    QStringList keys;
    for (const AnalysisInputRow& row : kRows)
        if (row.group == group)
            keys << QLatin1String(row.key);
    return keys.join(QStringLiteral(", "));
}

// On false `error` holds the message, and `read` may already hold the refused value, because the
// last check runs after it is assigned; use `read` only on true. Nothing is stored in an
// AnalysisInputs here: that takes the row's setter.
bool ReadAnalysisInput(const AnalysisInputRow& row, const QJsonValue& value, InputValue& read,
                       QString& error) {
    // The simulation's messages write a list out; the noise's say it is one.
    const QString quoted =
        row.group == InputGroup::Simulation ? WrittenOut(value) : ShownValue(value);
    // Returns false so that a case can word its error and leave in one statement. It builds on the
    // row's `takes`, so only forms whose rows fill that text may use it; the others get `error`
    // from their readers.
    const auto refuse = [&] {
        error = QStringLiteral("takes %1, not \"%2\"").arg(QLatin1String(row.takes), quoted);
        return false;
    };
    // null is the none of a row that may go without a value (written where none is not its
    // default: the reference at the detector's frequency).
    if (value.isNull() && *row.without != '\0') {
        // Leaves before the form's reader, `accepts` and acceptedAlone, none of which has a value
        // to judge. A null for a row that must have a value goes on to its form's reader instead.
        read = std::monostate();
        return true;
    }
    // Each case either returns false with `error` written or assigns `read` and breaks to the
    // final check. A new form needs a case of its own, or it would reach that check with `read` as
    // the caller left it.
    switch (row.form) {
    case InputForm::Profile: {
        const auto profile = ReadNoiseProfile(value, error);
        // Tests whether the reading worked, not whether there are points: an empty profile is a
        // valid value.
        if (!profile)
            return false;
        read = *profile;
        break;
    }
    case InputForm::Band: {
        const auto band = ReadNoiseBand(value, error);
        if (!band)
            return false;
        read = *band;
        break;
    }
    case InputForm::Percent:
    case InputForm::Degrees:
    case InputForm::VcoGain: {
        // ReadVcoGain takes MHz/V and gives Hz/V, the unit held from here on, which InputJson
        // undoes on writing.
        const auto number = row.form == InputForm::Percent   ? ReadPercent(value, error)
                            : row.form == InputForm::Degrees ? ReadDegrees(value, error)
                                                             : ReadVcoGain(value, error);
        if (!number)
            return false;
        read = *number;
        break;
    }
    case InputForm::Trials:
    case InputForm::Seed: {
        // Stays empty where the reader refused, which has then written `error`. Both results
        // become doubles, since that is the number InputValue holds.
        std::optional<double> number;
        if (row.form == InputForm::Trials) {
            if (const auto trials = ReadTrials(value, error))
                number = double(*trials);
        } else if (const auto seed = ReadSeed(value, error)) {
            number = double(*seed);
        }
        if (!number)
            return false;
        read = *number;
        break;
    }
    case InputForm::Number:
    case InputForm::LockTime:
    case InputForm::Frequency: {
        // Only a frequency may carry a prefix, as in "10M". A lock time is taken in seconds, as
        // its JSON key says, although its option is given in ms.
        const auto number = row.form == InputForm::Frequency ? FrequencyOf(value) : FiniteOf(value);
        // The missing number is ruled out first because `accepts` needs one to look at. A starting
        // phase of 360 is finite but fails withinTurn, and so gets the same refusal as text would.
        if (!number || (row.accepts && !row.accepts(*number)))
            return refuse();
        read = *number;
        break;
    }
    case InputForm::Switch:
        // Only a JSON true or false will do: the number 1 and the string "true" are refused.
        if (!value.isBool())
            return refuse();
        read = value.toBool() ? 1.0 : 0.0;
        break;
    case InputForm::Generator: {
        // Only a string is looked up, so the enumerator's number is refused in a file even though
        // InputValue carries the generator that way.
        const auto generator = value.isString()
                                   ? analysis::GeneratorNamed(value.toString().toStdString())
                                   : std::nullopt;
        if (!generator)
            return refuse();
        read = double(*generator);
        break;
    }
    case InputForm::Range:
    case InputForm::FrequencyRange: {
        // The two forms differ in how an end is read: rails are plain volts, while the VCO's range
        // takes frequencies such as 2.3G.
        const auto ends = EndsOf(value, row.form == InputForm::Range ? FiniteOf : FrequencyOf);
        if (!ends)
            return refuse();
        read = *ends;
        break;
    }
    }
    // The check works on `read`; the JSON value goes along only to be quoted in the message.
    return acceptedAlone(row, read, value, error);
}

// The reverse of ReadAnalysisInput, in the same units. Switch and generator come before the test
// for a number because both are carried as doubles and would otherwise be written as bare numbers.
QJsonValue InputJson(const AnalysisInputRow& row, const InputValue& value) {
    if (row.form == InputForm::Switch)
        return numberIn(value) != 0;
    if (row.form == InputForm::Generator)
        return generatorName(value);
    if (const auto* number = std::get_if<double>(&value))
        return row.form == InputForm::VcoGain ? megahertzPerVolt(*number) : *number;
    if (const auto* ends = std::get_if<std::pair<double, double>>(&value))
        return QJsonArray{ends->first, ends->second};
    if (const auto* profile = std::get_if<analysis::NoiseProfile>(&value)) {
        // A profile without points is written as an empty array, which keeps it apart from null.
        QJsonArray points;
        for (const analysis::NoisePoint& point : *profile)
            points.append(QJsonArray{point.offsetHz, point.dbcHz});
        return points;
    }
    // None is left out where it is the default, and written as null where it is not, so that a
    // file read back means what it meant.
    const bool noneByDefault =
        std::holds_alternative<std::monostate>(row.get(analysis::AnalysisInputs{}));
    // An Undefined value put into a QJsonObject adds no key. So rails left at none vanish from the
    // file, while a reference frequency of none, where the default is a number, is written as null
    // and does not come back as that default.
    return noneByDefault ? QJsonValue(QJsonValue::Undefined) : QJsonValue(QJsonValue::Null);
}

// Text for people to read and for help lines: numbers are rounded to a few digits, so unlike
// InputJson's output it need not read back to the same value.
QString InputOptionText(const AnalysisInputRow& row, const InputValue& value) {
    const auto engineering = [](double number, int digits) {
        return QString::fromStdString(analysis::FormatEngineering(number, digits));
    };
    if (const auto* profile = std::get_if<analysis::NoiseProfile>(&value)) {
        QStringList points;
        for (const analysis::NoisePoint& point : *profile)
            points << QStringLiteral("%1:%2").arg(engineering(point.offsetHz, 6),
                                                  QString::number(point.dbcHz, 'g', 6));
        // The word the noise options themselves take for a profile without points.
        return points.isEmpty() ? QStringLiteral("none") : points.join(',');
    }
    if (const auto* ends = std::get_if<std::pair<double, double>>(&value)) {
        // Asks for the one form that is not a frequency, so the noise band counts as frequencies
        // along with the VCO's range. Rails of 0.5 and 4.5 V come out as "0.5,4.5".
        const bool frequencies = row.form != InputForm::Range;
        const auto end = [&](double number) {
            return frequencies ? engineering(number, 3) : QString::number(number, 'g', 6);
        };
        return end(ends->first) + ',' + end(ends->second);
    }
    // Has to precede the test for a number, which a generator's value would also pass.
    if (row.form == InputForm::Generator)
        return generatorName(value);
    if (const auto* number = std::get_if<double>(&value)) {
        if (row.form == InputForm::Frequency)
            return engineering(*number, 6); // "10M"
        // Lock times are held in seconds and the option counts in ms, so 0.00005 s is shown as
        // 0.05.
        return QString::number(row.form == InputForm::LockTime ? *number * 1e3 : *number, 'g', 6);
    }
    // Reached by a value of none, for which the row's own `without` text has the words.
    return {};
}

// Fits InputNamer, and is the naming ProblemOf falls back on when its caller gives none.
QString OptionName(const AnalysisInputRow& row) {
    return QStringLiteral("--") + QLatin1String(row.option);
}

// An input with two boxes is named by both labels, as in "Band from (Hz), to (Hz)".
QString WindowName(const AnalysisInputRow& row) {
    return *row.windowLabelHigh == '\0'
               ? QString(QLatin1String(row.windowLabel))
               : QStringLiteral("%1, %2").arg(QLatin1String(row.windowLabel),
                                              QLatin1String(row.windowLabelHigh));
}

// The key must belong to the group: Q_ASSERT checks this in debug builds only, and the row is read
// straight after. Asking for the high end of an input with one box gives an empty string.
QString WindowLabel(InputGroup group, const char* key, bool highEnd) {
    const AnalysisInputRow* row = FindAnalysisInput(group, QLatin1String(key));
    Q_ASSERT(row);
    return QLatin1String(highEnd ? row->windowLabelHigh : row->windowLabel);
}

QString ProblemText(const InputsProblem& problem, InputNamer name) {
    // With no inputs to name the reason stands alone, without empty brackets after it; for no
    // problem at all that reason is what the caller gets.
    if (problem.empty() || problem.inputs.empty())
        return problem.reason;
    QStringList names;
    for (const AnalysisInputRow* row : problem.inputs)
        names << name(*row);
    // Two rows named by OptionName give, for example, the reason followed by "(--sim-rails-v,
    // --sim-v0-v)".
    return QStringLiteral("%1 (%2)").arg(problem.reason, names.join(QStringLiteral(", ")));
}

} // namespace marrowick::document
