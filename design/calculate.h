// Calculate: the check chain, the given-quantity check and the synthesis of the chosen filter.
#pragma once

#include "design/design_mode.h"
#include "design/loop_design.h"

#include <optional>
#include <string>
#include <vector>

namespace marrowick {

/// What Calculate reads from the window, as plain texts.
struct CalculateRequest {
    std::string dampingFactor; ///< Text15
    std::string freqTolerance; ///< Text14, Hz
    std::string chargePump;    ///< Text1, uA
    std::string refFreq;       ///< Text2, kHz
    std::string vcoStartFreq;  ///< Text8, MHz
    std::string vcoStopFreq;   ///< Text9, MHz
    std::string vcoGain;       ///< Text10, MHz/V
    std::string lockTime;      ///< Text16, ms
    std::string bandwidth;     ///< Text11, kHz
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

/// What the window applies after Calculate, in this order: drawing, plot buttons, results,
/// then the problem if any.
struct CalculateOutcome {
    /// The chain passed: enable the three plot buttons and grey their indicator frames.
    bool plotsEnabled = false;
    FilterDrawing drawing = FilterDrawing::Unchanged;
    std::vector<BoxText> results;
    std::optional<InputProblem> problem;
};

/// Runs Calculate on `design`, storing each value before it is checked. A failure stops there
/// and undoes nothing in `design`; no result box is written then.
CalculateOutcome Calculate(const CalculateRequest& request, LoopDesign& design);

} // namespace marrowick
