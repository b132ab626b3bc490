// One design as the design document holds it: the window's inputs as texts, named by the keys a
// design file and the tool's options share, with its analysis inputs and its margin design.
#pragma once

#include "analysis/analysis_inputs.h"
#include "design/box_catalogue.h"
#include "design/calculate_types.h"
#include "document/analysis_settings.h"
#include "document/margin_input.h"

#include <QMap>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace marrowick::document {

inline constexpr const char* kDetectorOption = "detector";
inline constexpr const char* kOrderOption = "order";
inline constexpr const char* kNameOption = "name";

struct DesignInput {
    QString name; ///< a label of the user's, or empty
    CalculateRequest request;
    std::string timeScale; ///< the time scale box's text
    /// The analysis of the loop as built: the series, the fitted parts, the tolerance run.
    analysis::AnalysisInputs analysis = InputsOf({});
    /// Whether the fitted loop's jump is simulated (with `analysis.simulation`'s options).
    bool simulate = false;
    /// Designed by margin (method margin): the filter from crossover and phase margin, whose
    /// parts are the design's, with the loop's gains of the record Calculate leaves; empty for
    /// the window's Calculate (method formula), whose margin design beside it, where there is
    /// one, is `analysis.margin`.
    std::optional<analysis::MarginInputs> byMargin;
};

/// The design that `values` (option or key name -> text) describe; the window's default for
/// each box not given. Empty, with `error` set, when a name is unknown, a list text is not one
/// of the choices, the order is 4 without method margin, the margin inputs are not read (see
/// ReadMarginValues), or not exactly one of the lock time and the bandwidth is given (a design
/// by margin, which ignores them, may give neither: the window's default lock time then).
std::optional<DesignInput> DesignInputFrom(const QMap<QString, QString>& values, QString& error);

/// The option that fills `box` ("--damping" for the damping factor's box), or an empty text.
QString OptionForBox(std::string_view box);

/// A problem in the window's words, with the box and the option to correct where it has one:
/// "LockTime Value Can Not Be 0 (Text16 --lock-time-ms)".
QString ProblemText(const InputProblem& problem);

/// `text` as a QString; the catalogue's texts are UTF-8.
inline QString QText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The text `input` holds for `box`, one of the catalogue's.
const std::string& InputText(const DesignInput& input, const InputBox& box);
std::string& InputText(DesignInput& input, const InputBox& box);

} // namespace marrowick::document
