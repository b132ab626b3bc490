// The fixed-order input checks of Calculate.
#include "design/input_checks.h"

#include "design/constants.h"
#include "design/read_box_number.h"

#include <array>
#include <cmath>

namespace marrowick {

namespace {

/// One box of the chain: its text, where its value goes and how it is scaled, and the messages
/// of its empty and zero tests.
struct ChainBox {
    const char* box;
    std::string CalculateRequest::*text;
    double LoopDesign::*field;
    double scale;
    const char* emptyMessage;
    const char* zeroMessage;
};

// Text15 (the damping factor) comes first and has a range of its own; see RunCheckChain.
constexpr std::array kChainAfterDamping{
    ChainBox{"Text14", &CalculateRequest::freqTolerance, &LoopDesign::FreqTolerance, 1,
             "Define The Frequency Error at Defined LockTime!",
             "Frequency Error Value Should Not Be 0"},
    ChainBox{"Text1", &CalculateRequest::chargePump, &LoopDesign::ChargePumpCurrent, 1,
             "Define The Charge-Pump Current Value, Icp!",
             "Charge-Pump Current Value, Icp, Can Not Be 0"},
    ChainBox{"Text2", &CalculateRequest::refFreq, &LoopDesign::RefFreq, 1000,
             "Define The Reference Frequency Value, Fref!",
             "Reference Frequency Value, Fref, Can Not Be 0"},
    ChainBox{"Text8", &CalculateRequest::vcoStartFreq, &LoopDesign::VcoStartFreq, 1000000,
             "Define The VCO Start Frequency Value, Freq_start!",
             "Start Frequency Value, Freq_start, Can Not Be 0"},
    ChainBox{"Text9", &CalculateRequest::vcoStopFreq, &LoopDesign::VcoStopFreq, 1000000,
             "Define The VCO Stop Frequency Value, Freq_stop!",
             "Stop Frequency Value, Freq_stop, Can Not Be 0"},
    ChainBox{"Text10", &CalculateRequest::vcoGain, &LoopDesign::VcoGain, 1000000,
             "Define The VCO Sensitivity, Kvco!", "VCO Sensitivity Value, Kvco, Can Not Be 0"},
};

InputProblem problem(const char* box, std::string_view message) {
    return InputProblem{box, std::string(message)};
}

/// The empty and zero tests shared by every box but the damping factor's, then the range guard.
std::optional<InputProblem> checkNonZero(const char* box, const std::string& text, double value,
                                         const char* emptyMessage, const char* zeroMessage) {
    if (text.empty())
        return problem(box, emptyMessage);
    if (value == 0)
        return problem(box, zeroMessage);
    if (!std::isfinite(value))
        return problem(box, kValueOutOfRange);
    return std::nullopt;
}

} // namespace

std::optional<InputProblem> RunCheckChain(const CalculateRequest& request, LoopDesign& design) {
    const double damping = ReadBoxNumber(request.dampingFactor);
    design.DampingFactor = damping;
    if (request.dampingFactor.empty())
        return problem("Text15", "Define Damping Factor Value!");
    if (!(damping > 0))
        return problem("Text15", "Damping Factor Must Be > 0");
    if (damping > 0.99)
        return problem("Text15", "Damping Factor Must Be < 1");
    // An infinite damping factor already fails the range above.

    for (const ChainBox& step : kChainAfterDamping) {
        const std::string& text = request.*step.text;
        const double value = ReadBoxNumber(text);
        design.*step.field = value * step.scale;
        if (auto failure = checkNonZero(step.box, text, value, step.emptyMessage, step.zeroMessage))
            return failure;
    }
    return std::nullopt;
}

std::optional<InputProblem> CheckGivenQuantity(const CalculateRequest& request,
                                               LoopDesign& design) {
    if (request.mode == DesignMode::FromBandwidth) {
        const double value = ReadBoxNumber(request.bandwidth);
        design.Bandwidth3dB = value * 1000;
        return checkNonZero("Text11", request.bandwidth, value, "Define The Loop BandWidth Value!",
                            "Loop Bandwidth Value Can Not Be 0");
    }
    const double value = ReadBoxNumber(request.lockTime);
    design.LockTime = value / 1000;
    return checkNonZero("Text16", request.lockTime, value, "Define The LockTime Value!",
                        "LockTime Value Can Not Be 0");
}

std::optional<InputProblem> CheckJumpAndTolerance(const LoopDesign& design) {
    if (design.FreqStep == 0)
        return problem("Text9", "Freq_stop Must Differ From Freq_start!");
    if (design.FreqTolerance < 0)
        return problem("Text14", "Frequency Error Must Be > 0");
    return std::nullopt;
}

} // namespace marrowick
