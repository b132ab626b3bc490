// The fixed-order input checks. Every box's value is stored in the record before its tests run,
// and a failed test undoes nothing.
#include "design/input_checks.h"

#include "design/box_catalogue.h"
#include "design/constants.h"
#include "design/read_box_number.h"

#include <cmath>

namespace marrowick {

namespace {

InputProblem problem(std::string_view box, std::string_view message) {
    return InputProblem{std::string(box), std::string(message)};
}

/// Reads `box`'s text, stores its value in the record and gives the value as typed.
double store(const InputBox& box, std::string_view text, LoopDesign& design) {
    const double value = ReadBoxNumber(text);
    design.*box.field = box.toBase(value);
    return value;
}

/// The empty and zero tests shared by every box but those with a range, then the range guard.
std::optional<InputProblem> checkNonZero(const InputBox& box, std::string_view text, double value) {
    if (text.empty())
        return problem(box.name, box.emptyMessage);
    if (value == 0)
        return problem(box.name, box.zeroMessage);
    if (!std::isfinite(value))
        return problem(box.name, kValueOutOfRange);
    return std::nullopt;
}

/// The damping factor's tests: the only parameter with a range.
std::optional<InputProblem> checkDamping(const InputBox& box, std::string_view text, double value) {
    if (text.empty())
        return problem(box.name, box.emptyMessage);
    if (!(value > 0))
        return problem(box.name, box.zeroMessage);
    if (value > 0.99)
        return problem(box.name, "Damping Factor Must Be < 1");
    // An infinite damping factor already fails the range above.
    return std::nullopt;
}

} // namespace

std::optional<InputProblem> RunCheckChain(const CalculateRequest& request, LoopDesign& design) {
    for (const InputBox& box : kInputBoxes) {
        if (box.role != BoxRole::Parameter)
            continue;
        const std::string& text = request.*box.text;
        const double value = store(box, text, design);
        auto failure = box.name == boxes::kDampingFactor ? checkDamping(box, text, value)
                                                         : checkNonZero(box, text, value);
        if (failure)
            return failure;
    }
    return std::nullopt;
}

std::optional<InputProblem> CheckGivenQuantity(const CalculateRequest& request,
                                               LoopDesign& design) {
    const InputBox& box = GivenQuantityBox(request.mode);
    const std::string& text = request.*box.text;
    return checkNonZero(box, text, store(box, text, design));
}

std::optional<InputProblem> CheckJumpAndTolerance(const LoopDesign& design) {
    if (design.FreqStep == 0)
        return problem(boxes::kVcoStopFreq, "Freq_stop Must Differ From Freq_start!");
    if (design.FreqTolerance < 0)
        return problem(boxes::kFreqTolerance, "Frequency Error Must Be > 0");
    return std::nullopt;
}

std::optional<InputProblem> CheckTimeScale(std::string_view text, LoopDesign& design) {
    const InputBox& box = InputBoxNamed(boxes::kTimeScale);
    const double value = store(box, text, design);
    if (text.empty())
        return problem(box.name, box.emptyMessage);
    if (!(value > 0))
        return problem(box.name, box.zeroMessage);
    if (!std::isfinite(value))
        return problem(box.name, kValueOutOfRange);
    return std::nullopt;
}

} // namespace marrowick
