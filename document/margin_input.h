// The margin design's inputs as the command line and a design file give them: the method
// ("formula", the window's Calculate, or "margin", the filter from crossover and phase margin),
// the crossover in kHz, the margin, gamma and the pole ratios, and the order. A design by margin
// takes its order from "order"; the margin design the window keeps beside its own (a design of
// method formula) has "margin-order", since "order" is the window's.
#pragma once

#include "analysis/margin_design.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace marrowick::document {

namespace margin_keys {
inline constexpr const char* kMethod = "method";
inline constexpr const char* kCrossover = "crossover-khz";
inline constexpr const char* kPhaseMargin = "phase-margin-deg";
inline constexpr const char* kGamma = "gamma";
inline constexpr const char* kT31 = "t31";
inline constexpr const char* kT43 = "t43";
inline constexpr const char* kMarginOrder = "margin-order";
/// The spur attenuation at f_PFD (dB) that sets the pole ratios, and the locked parts
/// ("C1=2.2n,R3=4k7" as a text, an object of part and value in a design file).
inline constexpr const char* kSpurAttenuation = "spur_attenuation_db";
inline constexpr const char* kLockedParts = "locked_parts";
/// The tool's options for those two keys.
inline constexpr const char* kSpurAttenuationOption = "margin-attenuation-db";
inline constexpr const char* kLockedPartsOption = "margin-lock";
} // namespace margin_keys

/// The keys above, "method" first.
const QStringList& MarginKeys();

/// What `values` (key -> text) say of the margin design.
struct MarginValues {
    bool byMargin = false; ///< method margin: the design's parts are the margin design's
    /// With method margin always; with method formula where any margin key is given (the
    /// margin design beside the window's).
    std::optional<analysis::MarginInputs> inputs;
};

/// The method and the margin inputs of `values`, `order` (2, 3 or 4: the "order" given, or the
/// window's) the order of a design by margin and of one beside where "margin-order" is not given.
/// Empty, with `error` set, for a method that is neither formula nor margin, a value that is not
/// a finite number, a margin design without its crossover or its phase margin, and
/// "margin-order" with method margin (whose order "order" gives).
std::optional<MarginValues> ReadMarginValues(const QMap<QString, QString>& values, int order,
                                             QString& error);

/// The order as "order" and "margin-order" give it: 2, 3 or 4, or the window's list texts.
std::optional<int> MarginOrderOf(const QString& text);

/// Adds `inputs` to a design file's entry: the method, the numbers (the crossover in the kHz
/// that read back to the very Hz) and the order under "order" for a design by margin, else under
/// "margin-order".
void AddMarginValues(QJsonObject& entry, const analysis::MarginInputs& inputs, bool byMargin);

/// A design file's "locked_parts" object as the text the option gives: "C1=1e-09,R3=4700".
QString LockedPartsText(const QJsonObject& locked);

} // namespace marrowick::document
