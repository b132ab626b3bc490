// The whole Calculate of the core on any texts, any design mode and any list texts, called
// several times in a row on one record as a user presses "Calculate" again and again. Each call
// either reports one problem with a message the program defines, or writes result boxes that
// each hold a finite number in the box's pattern; never "nan" or "inf".
#include "design/box_catalogue.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace marrowick;

const std::set<std::string>& knownMessages() {
    static const std::set<std::string> messages = {
        "Charge-Pump Current Value, Icp, Can Not Be 0",
        "Damping Factor Must Be < 1",
        "Damping Factor Must Be > 0",
        "Define Damping Factor Value!",
        "Define The Charge-Pump Current Value, Icp!",
        "Define The Frequency Error at Defined LockTime!",
        "Define The LockTime Value!",
        "Define The Loop BandWidth Value!",
        "Define The Reference Frequency Value, Fref!",
        "Define The VCO Sensitivity, Kvco!",
        "Define The VCO Start Frequency Value, Freq_start!",
        "Define The VCO Stop Frequency Value, Freq_stop!",
        "Freq_stop Must Differ From Freq_start!",
        "Frequency Error Must Be > 0",
        "Frequency Error Value Should Not Be 0",
        "LockTime Value Can Not Be 0",
        "Loop Bandwidth Value Can Not Be 0",
        "Reference Frequency Value, Fref, Can Not Be 0",
        "Start Frequency Value, Freq_start, Can Not Be 0",
        "Stop Frequency Value, Freq_stop, Can Not Be 0",
        "VCO Sensitivity Value, Kvco, Can Not Be 0",
        "Value Out Of Range!",
    };
    return messages;
}

/// The boxes Calculate reads, the only ones it may report a problem in.
const std::set<std::string>& checkedBoxes() {
    static const std::set<std::string> checked = [] {
        std::set<std::string> names;
        for (const InputBox& box : kInputBoxes)
            if (box.text)
                names.emplace(box.name);
        return names;
    }();
    return checked;
}

/// The shape of each result box's text: the natural frequency and lock time "##0.00#", the
/// bandwidth and components "#0.00#", the phase margin "#00.#".
const std::regex& shapeOf(const std::string& box) {
    static const std::regex twoOrThree(R"(^-?(0|[1-9]\d*)\.\d\d([1-9])?$)");
    static const std::regex degrees(R"(^-?(\d\d|[1-9]\d\d+)\.([1-9])?$)");
    return box == boxes::kPhaseMargin ? degrees : twoOrThree;
}

const std::set<std::string_view, std::less<>> kResultBoxes = {
    boxes::kNaturalFreq, boxes::kBandwidth, boxes::kLockTime, boxes::kPhaseMargin,
    boxes::kSecondC1,    boxes::kSecondC2,  boxes::kSecondR2, boxes::kThirdC1,
    boxes::kThirdC2,     boxes::kThirdR2,   boxes::kThirdR3,  boxes::kThirdC3};

/// A box's text: mostly a number near a sensible value, sometimes anything at all.
std::string textFor(FuzzedDataProvider& input, std::string_view sensible) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return std::string(sensible);
    case 1:
        return std::to_string(input.ConsumeFloatingPoint<double>());
    case 2:
        return std::to_string(std::stod(std::string(sensible)) *
                              input.ConsumeFloatingPointInRange(-4.0, 4.0));
    default:
        return input.ConsumeRandomLengthString(40);
    }
}

std::string listText(FuzzedDataProvider& input, std::initializer_list<std::string_view> entries) {
    const auto pick = input.ConsumeIntegralInRange<std::size_t>(0, entries.size());
    if (pick < entries.size())
        return std::string(*(entries.begin() + pick));
    return input.ConsumeRandomLengthString(30);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    LoopDesign design;
    for (int press = 0; press < 6 && input.remaining_bytes() > 0; ++press) {
        CalculateRequest request;
        for (const InputBox& box : kInputBoxes)
            if (box.text)
                request.*box.text = textFor(input, box.defaultText);
        request.mode = static_cast<DesignMode>(input.ConsumeIntegralInRange(0, 2));
        request.filterOrder = listText(input, {kSecondOrderFilter, kThirdOrderFilter});
        request.detectorType = listText(input, {kExorDetector, kJkFlipFlopDetector, kPfdDetector});

        const CalculateOutcome outcome = Calculate(request, design);
        if (outcome.problem) {
            const InputProblem& problem = *outcome.problem;
            if (problem.box.empty())
                FUZZ_CHECK(problem.message == "These Values Give No Filter!");
            else
                FUZZ_CHECK(checkedBoxes().count(problem.box) == 1 &&
                           knownMessages().count(problem.message) == 1);
        }
        std::set<std::string> written;
        for (const BoxText& result : outcome.results) {
            FUZZ_CHECK(kResultBoxes.count(result.box) == 1);
            FUZZ_CHECK(written.insert(result.box).second);
            FUZZ_CHECK(std::regex_match(result.text, shapeOf(result.box)));
        }
        if (outcome.problem && outcome.problem->box.empty())
            FUZZ_CHECK(outcome.results.empty());
    }
    return 0;
}
