// The whole Calculate of the core on any texts (numbers near the defaults, in scientific
// notation from subnormals to past the double range, any 64 bits, long padded numbers and any
// bytes, up to a box's 32,767 characters), any design mode and any list texts, called several
// times in a row on one record as a user presses "Calculate" again and again. Each call either
// reports one problem, in a box that may show that message, and writes no result; or, for a
// listed filter order and a chosen mode, writes exactly the design's result boxes, each a
// finite number in the box's pattern (never "nan" or "inf"); or, for another order or no mode,
// writes none. The plot buttons and the filter drawing follow the check chain.
#include "design/box_catalogue.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "fuzz_check.h"
#include "fuzzed_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace marrowick;

constexpr std::string_view kOutOfRange = "Value Out Of Range!";

/// The messages each box Calculate reads may show, as the window words them: its empty and zero
/// messages, the range guard's, and the checks that only some boxes have.
const std::map<std::string, std::set<std::string>, std::less<>>& boxMessages() {
    static const std::map<std::string, std::set<std::string>, std::less<>> messages = {
        {"Text15",
         {"Define Damping Factor Value!", "Damping Factor Must Be > 0",
          "Damping Factor Must Be < 1", std::string(kOutOfRange)}},
        {"Text14",
         {"Define The Frequency Error at Defined LockTime!",
          "Frequency Error Value Should Not Be 0", "Frequency Error Must Be > 0",
          std::string(kOutOfRange)}},
        {"Text1",
         {"Define The Charge-Pump Current Value, Icp!",
          "Charge-Pump Current Value, Icp, Can Not Be 0", std::string(kOutOfRange)}},
        {"Text2",
         {"Define The Reference Frequency Value, Fref!",
          "Reference Frequency Value, Fref, Can Not Be 0", std::string(kOutOfRange)}},
        {"Text8",
         {"Define The VCO Start Frequency Value, Freq_start!",
          "Start Frequency Value, Freq_start, Can Not Be 0", std::string(kOutOfRange)}},
        {"Text9",
         {"Define The VCO Stop Frequency Value, Freq_stop!",
          "Stop Frequency Value, Freq_stop, Can Not Be 0", "Freq_stop Must Differ From Freq_start!",
          std::string(kOutOfRange)}},
        {"Text10",
         {"Define The VCO Sensitivity, Kvco!", "VCO Sensitivity Value, Kvco, Can Not Be 0",
          std::string(kOutOfRange)}},
        {"Text16",
         {"Define The LockTime Value!", "LockTime Value Can Not Be 0", std::string(kOutOfRange)}},
        {"Text11",
         {"Define The Loop BandWidth Value!", "Loop Bandwidth Value Can Not Be 0",
          std::string(kOutOfRange)}},
    };
    return messages;
}

/// Whether `problem` comes from the steps after the check chain: the given quantity, the jump
/// and the tolerance, or the synthesis. Those run only for a listed filter order and a mode.
bool afterCheckChain(const InputProblem& problem) {
    return problem.box.empty() || problem.box == "Text16" || problem.box == "Text11" ||
           problem.message == "Freq_stop Must Differ From Freq_start!" ||
           problem.message == "Frequency Error Must Be > 0";
}

/// The boxes a successful design writes: the natural frequency, the quantity not given, the
/// phase margin and the filter's parts.
std::set<std::string> resultBoxesFor(DesignMode mode, bool secondOrder) {
    std::set<std::string> names{"Text13", mode == DesignMode::FromLockTime ? "Text11" : "Text16",
                                "Text12"};
    if (secondOrder)
        names.insert({"Text29", "Text30", "Text31"});
    else
        names.insert({"Text3", "Text4", "Text5", "Text6", "Text7"});
    return names;
}

/// The shape of each result box's text: the natural frequency and lock time "##0.00#", the
/// bandwidth and components "#0.00#", the phase margin "#00.#".
const std::regex& shapeOf(const std::string& box) {
    static const std::regex twoOrThree(R"(^-?(0|[1-9]\d*)\.\d\d([1-9])?$)");
    static const std::regex degrees(R"(^-?(\d\d|[1-9]\d\d+)\.([1-9])?$)");
    return box == boxes::kPhaseMargin ? degrees : twoOrThree;
}

/// Every box takes up to this many characters.
constexpr std::size_t kLongestText = 32767;

/// `value` in scientific notation with `digits` decimals.
std::string scientific(double value, int digits) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.*e", digits, value);
    return std::string(text, std::size_t(std::max(length, 0)));
}

/// A box's text: mostly a number near a sensible value, sometimes anything at all.
std::string textFor(FuzzedDataProvider& input, std::string_view sensible) {
    switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0:
        return std::string(sensible);
    case 1:
        return marrowick::fuzz::ShortestText(marrowick::fuzz::ConsumeAnyDouble(input));
    case 2:
        return std::to_string(std::stod(std::string(sensible)) *
                              input.ConsumeFloatingPointInRange(-4.0, 4.0));
    case 3: { // the sensible value with an exponent: tiny, subnormal, huge or past the range
        const char mark = input.ConsumeBool() ? 'e' : 'E';
        return std::string(sensible) + mark +
               std::to_string(input.ConsumeIntegralInRange(-400, 400));
    }
    case 4: { // any 64 bits in scientific notation, as printf writes them (also "nan", "inf")
        const double value = marrowick::fuzz::ConsumeBits(input);
        return scientific(value, input.ConsumeIntegralInRange(0, 20));
    }
    case 5: { // a long text: a number padded with zeros, digits or blanks up to the box's limit
        std::string text(sensible);
        const std::size_t padding = input.ConsumeIntegralInRange<std::size_t>(0, kLongestText);
        const char fill = "0 9\t"[input.ConsumeIntegralInRange(0, 3)];
        const std::string run(std::min(padding, kLongestText - text.size()), fill);
        return input.ConsumeBool() ? run + text : text + run;
    }
    default:
        return input.ConsumeRandomLengthString(kLongestText);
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
        const bool secondOrder = request.filterOrder == kSecondOrderFilter;
        const bool listedOrder = secondOrder || request.filterOrder == kThirdOrderFilter;
        const bool designs = listedOrder && request.mode != DesignMode::Unset;
        if (outcome.problem) {
            const InputProblem& problem = *outcome.problem;
            if (problem.box.empty()) {
                FUZZ_CHECK(problem.message == "These Values Give No Filter!");
            } else {
                const auto messages = boxMessages().find(problem.box);
                FUZZ_CHECK(messages != boxMessages().end() &&
                           messages->second.count(problem.message) == 1);
            }
            // The given quantity's box is the mode's.
            FUZZ_CHECK(problem.box != "Text16" || request.mode == DesignMode::FromLockTime);
            FUZZ_CHECK(problem.box != "Text11" || request.mode == DesignMode::FromBandwidth);
            FUZZ_CHECK(!afterCheckChain(problem) || designs);
            // A press that fails writes no result.
            FUZZ_CHECK(outcome.results.empty());
        }
        // The plots are enabled and the filter drawn once the check chain has passed.
        const bool chainPassed = !outcome.problem || afterCheckChain(*outcome.problem);
        FUZZ_CHECK(outcome.plotsEnabled == chainPassed);
        FUZZ_CHECK(outcome.drawing == (!chainPassed || !listedOrder ? FilterDrawing::Unchanged
                                       : secondOrder                ? FilterDrawing::SecondOrder
                                                                    : FilterDrawing::ThirdOrder));

        std::set<std::string> written;
        for (const BoxText& result : outcome.results) {
            FUZZ_CHECK(written.insert(result.box).second);
            FUZZ_CHECK(std::regex_match(result.text, shapeOf(result.box)));
        }
        // A design without a problem writes every one of its result boxes, and only those; a
        // press with another order typed in, or before a mode is chosen, writes none.
        if (!outcome.problem)
            FUZZ_CHECK(designs ? written == resultBoxesFor(request.mode, secondOrder)
                               : written.empty());
    }
    return 0;
}
