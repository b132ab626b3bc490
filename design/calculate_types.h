// What Calculate takes from the window and what it gives back: plain texts and decisions, so
// every front end (the window, the command-line tool, the tests) applies them its own way.
#pragma once

#include "design/design_mode.h"

#include <optional>
#include <string>
#include <vector>

namespace marrowick {

/// What Calculate reads from the window, as plain texts; each box's field is named in the box
/// catalogue.
struct CalculateRequest {
    std::string dampingFactor;
    std::string freqTolerance;
    std::string chargePump;
    std::string refFreq;
    std::string vcoStartFreq;
    std::string vcoStopFreq;
    std::string vcoGain;
    std::string lockTime;
    std::string bandwidth;
    DesignMode mode = DesignMode::Unset;
    std::string filterOrder;  ///< Combo1's current text
    std::string detectorType; ///< Combo2's current text
};

/// A text for a box, the box named by its objectName ("Text13").
struct BoxText {
    std::string box;
    std::string text;
    bool operator==(const BoxText&) const = default;
};

/// A problem to report after the outcome is applied. With a box: "error!" goes into that box
/// and the message is shown. Without one (empty `box`): only the message is shown.
struct InputProblem {
    std::string box;
    std::string message;
    bool operator==(const InputProblem&) const = default;
};

enum class FilterDrawing { Unchanged, SecondOrder, ThirdOrder };

/// The detector the detector list names; Other for a text typed into it.
enum class DetectorKind { Other, Exor, JkFlipFlop, PhaseFrequency };

/// What the window applies after Calculate, in this order: drawing, plot buttons, results,
/// then the problem if any.
struct CalculateOutcome {
    /// The chain passed: enable the three plot buttons and grey their indicator frames.
    bool plotsEnabled = false;
    FilterDrawing drawing = FilterDrawing::Unchanged;
    std::vector<BoxText> results;
    std::optional<InputProblem> problem;
    /// The detector the request's list names, whatever the outcome.
    DetectorKind detector = DetectorKind::Other;
    /// Calculate ran to its end and gave a filter: the design is complete (a mode, a filter
    /// order, every result), ready to analyse.
    bool complete = false;
};

} // namespace marrowick
