// The three plots on any record and any time scale, drawn on a surface that counts what reaches
// it: no coordinate that is not finite, a bounded number of primitives, and every call returns
// (libFuzzer's -timeout catches one that does not).
#include "design/calculate.h"
#include "design/default_inputs.h"
#include "design/input_checks.h"
#include "fuzz_check.h"
#include "fuzzed_numbers.h"
#include "plots/draw_plot.h"
#include "plots/draw_surface.h"
#include "plots/pane_size.h"

#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

using namespace marrowick;

/// Far above what the longest exact settling plot draws (three passes of 2,000,000 samples and
/// its grid), far below what an unbounded loop would.
constexpr std::size_t kMostPrimitives = 8'000'000;

class CountingSurface : public DrawSurface {
public:
    std::size_t primitives = 0;

    void setUserCoordinates(const UserCoordinates& c) override {
        FUZZ_CHECK(std::isfinite(c.left) && std::isfinite(c.top) && std::isfinite(c.width) &&
                   std::isfinite(c.height) && c.width != 0 && c.height != 0);
        count(1);
    }
    void clear() override { count(1); }
    void setPenWidth(int pixels) override {
        FUZZ_CHECK(pixels == 1 || pixels == 2);
        count(1);
    }
    void line(double x1, double y1, double x2, double y2, Colour) override {
        checkFinite(x1, y1);
        checkFinite(x2, y2);
        count(1);
    }
    void line(double x1, double y1, double x2, double y2) override {
        checkFinite(x1, y1);
        checkFinite(x2, y2);
        count(1);
    }
    void point(double x, double y, Colour) override {
        checkFinite(x, y);
        count(1);
    }
    void points(const UserPoint* batch, std::size_t n, Colour) override {
        for (std::size_t i = 0; i < n; ++i)
            checkFinite(batch[i].x, batch[i].y);
        count(n);
    }
    int pixelColumns() const override { return kPaneColumns; }
    int pixelRows() const override { return kPaneRows; }

private:
    static void checkFinite(double x, double y) {
        FUZZ_CHECK(std::isfinite(x) && std::isfinite(y));
    }
    void count(std::size_t n) {
        primitives += n;
        FUZZ_CHECK(primitives <= kMostPrimitives);
    }
};

/// The default design, second- and third-order fields both filled.
const LoopDesign& defaultDesign() {
    static const LoopDesign design = [] {
        LoopDesign d;
        CalculateRequest request = DefaultInputs();
        request.mode = DesignMode::FromLockTime;
        request.filterOrder = kThirdOrderFilter;
        Calculate(request, d);
        request.filterOrder = kSecondOrderFilter;
        Calculate(request, d);
        return d;
    }();
    return design;
}

/// Each field kept, scaled, negated or replaced by any 64 bits (NaN and infinities included).
void perturb(FuzzedDataProvider& input, double& field) {
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
        break;
    case 1:
        field *= std::pow(10.0, input.ConsumeFloatingPointInRange(-3.0, 3.0));
        break;
    case 2:
        field = -field;
        break;
    case 3:
        field = marrowick::fuzz::ConsumeBits(input);
        break;
    default:
        field = 0;
    }
}

std::string timeScaleText(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return std::string(kDefaultTimeScale);
    case 1:
        return std::to_string(std::pow(10.0, input.ConsumeFloatingPointInRange(-6.0, 3.2)));
    case 2:
        return marrowick::fuzz::ShortestText(marrowick::fuzz::ConsumeAnyDouble(input));
    default:
        return input.ConsumeRandomLengthString(24);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    LoopDesign design = defaultDesign();
    double LoopDesign::*const fields[] = {
        &LoopDesign::RefFreq,        &LoopDesign::ChargePumpCurrent, &LoopDesign::DetectorGain,
        &LoopDesign::VcoStartFreq,   &LoopDesign::VcoStopFreq,       &LoopDesign::VcoGain,
        &LoopDesign::FreqStep,       &LoopDesign::FreqTolerance,     &LoopDesign::DampingFactor,
        &LoopDesign::LockTime,       &LoopDesign::DivideRatio,       &LoopDesign::NaturalFreq,
        &LoopDesign::SecondT1,       &LoopDesign::SecondT2,          &LoopDesign::SecondC1,
        &LoopDesign::SecondC2,       &LoopDesign::SecondR2,          &LoopDesign::ThirdPoleSum,
        &LoopDesign::PoleRatio,      &LoopDesign::ThirdPoleFreq,     &LoopDesign::ThirdT1,
        &LoopDesign::ThirdT2,        &LoopDesign::ThirdT3,           &LoopDesign::ThirdC1,
        &LoopDesign::ThirdC2,        &LoopDesign::ThirdC3,           &LoopDesign::ThirdR2,
        &LoopDesign::ThirdR3,        &LoopDesign::TimeScale,         &LoopDesign::TimeSpan,
        &LoopDesign::LastGainSample, &LoopDesign::Bandwidth3dB,
    };
    for (double LoopDesign::*field : fields)
        perturb(input, design.*field);

    const int orders = input.ConsumeIntegralInRange(0, 2);
    const std::string order = orders == 0   ? std::string(kSecondOrderFilter)
                              : orders == 1 ? std::string(kThirdOrderFilter)
                                            : input.ConsumeRandomLengthString(20);

    // The buttons in any order, several times, on one record, as the window presses them.
    for (int press = 0; press < 4 && input.remaining_bytes() > 0; ++press) {
        CountingSurface surface;
        // In the order the seeds were written for.
        constexpr PlotKind kKinds[] = {PlotKind::ClosedLoopPlot, PlotKind::OpenLoopPlot,
                                       PlotKind::SettlingPlot};
        const PlotKind kind = kKinds[input.ConsumeIntegralInRange(0, 2)];
        if (kind != PlotKind::SettlingPlot || !CheckTimeScale(timeScaleText(input), design))
            DrawPlot(kind, surface, design, order);
    }
    return 0;
}
