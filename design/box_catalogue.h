// The window's boxes in one table: for each input box its name, where its text and value go,
// its default, its checks' messages, and the command-line option that fills it; and the names of
// the boxes Calculate writes its results into. Every front end reads the boxes from here.
#pragma once

#include "design/calculate_types.h"
#include "design/loop_design.h"

#include <array>
#include <string>
#include <string_view>

namespace marrowick {

/// The boxes by their objectNames.
namespace boxes {
inline constexpr std::string_view kDampingFactor = "Text15";
inline constexpr std::string_view kFreqTolerance = "Text14";
inline constexpr std::string_view kChargePump = "Text1";
inline constexpr std::string_view kRefFreq = "Text2";
inline constexpr std::string_view kVcoStartFreq = "Text8";
inline constexpr std::string_view kVcoStopFreq = "Text9";
inline constexpr std::string_view kVcoGain = "Text10";
/// The given quantity's two boxes, each an input or a result by the design mode.
inline constexpr std::string_view kLockTime = "Text16";
inline constexpr std::string_view kBandwidth = "Text11";
/// The settling plot's time scale, read when "LockTime" is pressed.
inline constexpr std::string_view kTimeScale = "Text19";

// Results.
inline constexpr std::string_view kNaturalFreq = "Text13";
inline constexpr std::string_view kPhaseMargin = "Text12";
inline constexpr std::string_view kSecondC1 = "Text29";
inline constexpr std::string_view kSecondC2 = "Text30";
inline constexpr std::string_view kSecondR2 = "Text31";
inline constexpr std::string_view kThirdC1 = "Text3";
inline constexpr std::string_view kThirdC2 = "Text4";
inline constexpr std::string_view kThirdR2 = "Text5";
inline constexpr std::string_view kThirdR3 = "Text6";
inline constexpr std::string_view kThirdC3 = "Text7";
} // namespace boxes

/// When a box is read.
enum class BoxRole {
    Parameter,     ///< by Calculate's check chain, in the table's order
    GivenQuantity, ///< by Calculate, the one that the design mode names
    PlotSetting,   ///< by a plot button
};

/// An input box. Its value is read by ReadBoxNumber, converted to the record's unit by `toBase`
/// and stored in `field` before any check runs.
struct InputBox {
    std::string_view name;
    BoxRole role;
    std::string CalculateRequest::*text; ///< null for a box that Calculate does not read
    double LoopDesign::*field;
    double (*toBase)(double value);
    std::string_view defaultText; ///< at load
    std::string_view emptyMessage;
    /// For a value of 0; for the boxes whose value must be above 0, for any value not above it.
    std::string_view zeroMessage;
    std::string_view option; ///< the command-line option and design-file key, without dashes
    std::string_view quantity;
    std::string_view unit; ///< of the text typed; empty for a plain number
};

namespace detail {
constexpr double AsTyped(double value) {
    return value;
}
constexpr double KiloToBase(double value) {
    return value * 1000;
}
constexpr double MegaToBase(double value) {
    return value * 1000000;
}
constexpr double MilliToBase(double value) {
    return value / 1000;
}
} // namespace detail

/// Every input box: the check chain's in its order, then the given quantities, then the time
/// scale. The conversions keep their arithmetic (a division by 1000 is not a product by 0.001).
inline constexpr std::array kInputBoxes{
    InputBox{boxes::kDampingFactor, BoxRole::Parameter, &CalculateRequest::dampingFactor,
             &LoopDesign::DampingFactor, detail::AsTyped, "0.707", "Define Damping Factor Value!",
             "Damping Factor Must Be > 0", "damping", "damping factor", ""},
    InputBox{boxes::kFreqTolerance, BoxRole::Parameter, &CalculateRequest::freqTolerance,
             &LoopDesign::FreqTolerance, detail::AsTyped, "1000",
             "Define The Frequency Error at Defined LockTime!",
             "Frequency Error Value Should Not Be 0", "tolerance-hz",
             "frequency error allowed at the lock time", "Hz"},
    InputBox{boxes::kChargePump, BoxRole::Parameter, &CalculateRequest::chargePump,
             &LoopDesign::ChargePumpCurrent, detail::AsTyped, "2500",
             "Define The Charge-Pump Current Value, Icp!",
             "Charge-Pump Current Value, Icp, Can Not Be 0", "icp-ua", "charge-pump current", "uA"},
    InputBox{boxes::kRefFreq, BoxRole::Parameter, &CalculateRequest::refFreq, &LoopDesign::RefFreq,
             detail::KiloToBase, "1000", "Define The Reference Frequency Value, Fref!",
             "Reference Frequency Value, Fref, Can Not Be 0", "fref-khz", "reference frequency",
             "kHz"},
    InputBox{boxes::kVcoStartFreq, BoxRole::Parameter, &CalculateRequest::vcoStartFreq,
             &LoopDesign::VcoStartFreq, detail::MegaToBase, "2400",
             "Define The VCO Start Frequency Value, Freq_start!",
             "Start Frequency Value, Freq_start, Can Not Be 0", "fstart-mhz", "VCO start frequency",
             "MHz"},
    InputBox{boxes::kVcoStopFreq, BoxRole::Parameter, &CalculateRequest::vcoStopFreq,
             &LoopDesign::VcoStopFreq, detail::MegaToBase, "2500",
             "Define The VCO Stop Frequency Value, Freq_stop!",
             "Stop Frequency Value, Freq_stop, Can Not Be 0", "fstop-mhz", "VCO stop frequency",
             "MHz"},
    InputBox{boxes::kVcoGain, BoxRole::Parameter, &CalculateRequest::vcoGain, &LoopDesign::VcoGain,
             detail::MegaToBase, "115", "Define The VCO Sensitivity, Kvco!",
             "VCO Sensitivity Value, Kvco, Can Not Be 0", "kvco-mhz-per-v", "VCO sensitivity",
             "MHz/V"},
    InputBox{boxes::kLockTime, BoxRole::GivenQuantity, &CalculateRequest::lockTime,
             &LoopDesign::LockTime, detail::MilliToBase, "0.13762", "Define The LockTime Value!",
             "LockTime Value Can Not Be 0", "lock-time-ms", "lock time given", "ms"},
    InputBox{boxes::kBandwidth, BoxRole::GivenQuantity, &CalculateRequest::bandwidth,
             &LoopDesign::Bandwidth3dB, detail::KiloToBase, "32.65",
             "Define The Loop BandWidth Value!", "Loop Bandwidth Value Can Not Be 0",
             "bandwidth-khz", "closed-loop -3 dB bandwidth given", "kHz"},
    InputBox{boxes::kTimeScale, BoxRole::PlotSetting, nullptr, &LoopDesign::TimeScale,
             detail::AsTyped, "0.5", "Define The Time Scale Value!", "Time Scale Must Be > 0",
             "time-scale-ms", "time scale of the settling plot", "ms"},
};

/// The input box named `name`; null for any other name.
constexpr const InputBox* FindInputBox(std::string_view name) {
    for (const InputBox& box : kInputBoxes)
        if (box.name == name)
            return &box;
    return nullptr;
}

/// The input box named `name`, which must be one.
constexpr const InputBox& InputBoxNamed(std::string_view name) {
    return *FindInputBox(name);
}

/// The given-quantity box that `mode` names: the bandwidth's for FromBandwidth, else the lock
/// time's.
constexpr const InputBox& GivenQuantityBox(DesignMode mode) {
    return InputBoxNamed(mode == DesignMode::FromBandwidth ? boxes::kBandwidth : boxes::kLockTime);
}

} // namespace marrowick
