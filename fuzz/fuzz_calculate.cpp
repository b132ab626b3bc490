// The whole Calculate of the core on any texts, any design mode and any list texts, called
// several times in a row on one record as a user presses "Calculate" again and again. Each call
// either reports one problem with a message the program defines, or writes result boxes that
// each hold a finite number in the box's pattern; never "nan" or "inf".
#include "design/calculate.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using namespace marrowick;

const std::set<std::string>& Messages() {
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

const std::set<std::string> kInputBoxes = {"Text15", "Text14", "Text1",  "Text2", "Text8",
                                           "Text9",  "Text10", "Text11", "Text16"};

/// The shape of each result box's text: the natural frequency and lock time "##0.00#", the
/// bandwidth and components "#0.00#", the phase margin "#00.#".
const std::regex& ShapeOf(const std::string& box) {
    static const std::regex twoOrThree(R"(^-?(0|[1-9]\d*)\.\d\d([1-9])?$)");
    static const std::regex degrees(R"(^-?(\d\d|[1-9]\d\d+)\.([1-9])?$)");
    return box == "Text12" ? degrees : twoOrThree;
}

const std::set<std::string> kResultBoxes = {"Text13", "Text11", "Text16", "Text12",
                                            "Text29", "Text30", "Text31", "Text3",
                                            "Text4",  "Text5",  "Text6",  "Text7"};

/// A box's text: mostly a number near a sensible value, sometimes anything at all.
std::string TextFor(FuzzedDataProvider& input, const char* sensible) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return sensible;
    case 1:
        return std::to_string(input.ConsumeFloatingPoint<double>());
    case 2:
        return std::to_string(std::stod(sensible) * input.ConsumeFloatingPointInRange(-4.0, 4.0));
    default:
        return input.ConsumeRandomLengthString(40);
    }
}

std::string ListText(FuzzedDataProvider& input, std::initializer_list<const char*> entries) {
    const auto pick = input.ConsumeIntegralInRange<std::size_t>(0, entries.size());
    if (pick < entries.size())
        return *(entries.begin() + pick);
    return input.ConsumeRandomLengthString(30);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    LoopDesign design;
    for (int press = 0; press < 6 && input.remaining_bytes() > 0; ++press) {
        CalculateRequest request;
        request.dampingFactor = TextFor(input, "0.707");
        request.freqTolerance = TextFor(input, "1000");
        request.chargePump = TextFor(input, "2500");
        request.refFreq = TextFor(input, "1000");
        request.vcoStartFreq = TextFor(input, "2400");
        request.vcoStopFreq = TextFor(input, "2500");
        request.vcoGain = TextFor(input, "115");
        request.lockTime = TextFor(input, "0.13762");
        request.bandwidth = TextFor(input, "32.65");
        request.mode = static_cast<DesignMode>(input.ConsumeIntegralInRange(0, 2));
        request.filterOrder = ListText(input, {"2nd-Order Filter", "3rd-Order Filter"});
        request.detectorType =
            ListText(input, {"EXOR: -pi/2 <--> +pi/2", "JK-FF:  -pi <------> +pi",
                             "PFD:  -2pi <-----> +2pi"});

        const CalculateOutcome outcome = Calculate(request, design);
        if (outcome.problem) {
            const InputProblem& problem = *outcome.problem;
            if (problem.box.empty())
                FUZZ_CHECK(problem.message == "These Values Give No Filter!");
            else
                FUZZ_CHECK(kInputBoxes.count(problem.box) == 1 &&
                           Messages().count(problem.message) == 1);
        }
        std::set<std::string> written;
        for (const BoxText& result : outcome.results) {
            FUZZ_CHECK(kResultBoxes.count(result.box) == 1);
            FUZZ_CHECK(written.insert(result.box).second);
            FUZZ_CHECK(std::regex_match(result.text, ShapeOf(result.box)));
        }
        if (outcome.problem && outcome.problem->box.empty())
            FUZZ_CHECK(outcome.results.empty());
    }
    return 0;
}
