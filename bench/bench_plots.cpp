// Each plot drawn by its button's handler in a real window onto the pane's QImage, against its
// floor: the same samples computed by the same code with nothing drawn. Then every press a user
// can make, for a table of fast and slow loops and the settling plot's time scales: the worst
// of it is the longest a press can keep the window busy.
#include "app/form1.h"
#include "default_request.h"
#include "design/box_catalogue.h"
#include "design/calculate.h"
#include "plots/closed_loop_plot.h"
#include "plots/open_loop_plot.h"
#include "plots/pane_size.h"
#include "plots/settling_plot.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

/// A surface that takes every primitive and draws none of them.
class NullSurface : public marrowick::DrawSurface {
public:
    void setUserCoordinates(const marrowick::UserCoordinates&) override {}
    void clear() override {}
    void setPenWidth(int) override {}
    void line(double, double, double, double, marrowick::Colour) override {}
    void line(double, double, double, double) override {}
    void point(double x, double y, marrowick::Colour) override {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    void points(const marrowick::UserPoint* points, std::size_t, marrowick::Colour) override {
        benchmark::DoNotOptimize(points);
    }
    void pointsAcross(double from, double, double, double y, marrowick::Colour) override {
        benchmark::DoNotOptimize(from);
        benchmark::DoNotOptimize(y);
    }
    int pixelColumns() const override { return marrowick::kPaneColumns; }
    int pixelRows() const override { return marrowick::kPaneRows; }
};

marrowick::LoopDesign defaultDesign() {
    marrowick::LoopDesign design;
    marrowick::Calculate(marrowick::bench::DefaultRequest(), design);
    return design;
}

/// The window with the default design calculated, as a user leaves it.
marrowick::Form1& designedWindow() {
    static std::unique_ptr<marrowick::Form1> window = [] {
        auto form = std::make_unique<marrowick::Form1>();
        form->show();
        for (const char* button : {"Command8", "Command9", "Command1"})
            form->findChild<QPushButton*>(button)->click();
        return form;
    }();
    return *window;
}

void clickRepeatedly(benchmark::State& state, marrowick::Form1& window, const char* button,
                     const char* timeScale) {
    const auto& timeScaleBox = marrowick::boxes::kTimeScale;
    window.findChild<QLineEdit*>(QString::fromLatin1(timeScaleBox.data(), timeScaleBox.size()))
        ->setText(timeScale);
    auto* plotButton = window.findChild<QPushButton*>(button);
    for (auto _ : state)
        plotButton->click();
}

void clickRepeatedly(benchmark::State& state, const char* button, const char* timeScale) {
    clickRepeatedly(state, designedWindow(), button, timeScale);
}

void closedLoopHandler(benchmark::State& state) {
    clickRepeatedly(state, "Command2", "0.5");
}
void closedLoopFloor(benchmark::State& state) {
    auto design = defaultDesign();
    NullSurface surface;
    for (auto _ : state)
        marrowick::DrawClosedLoopGain(surface, design, "2nd-Order Filter");
}

void openLoopHandler(benchmark::State& state) {
    clickRepeatedly(state, "Command4", "0.5");
}
void openLoopFloor(benchmark::State& state) {
    const auto design = defaultDesign();
    NullSurface surface;
    for (auto _ : state)
        marrowick::DrawOpenLoopGainAndPhase(surface, design, "2nd-Order Filter");
}

void settlingHandler(benchmark::State& state, const char* timeScale) {
    clickRepeatedly(state, "Command3", timeScale);
}
void settlingFloor(benchmark::State& state, double timeScale) {
    auto design = defaultDesign();
    design.TimeScale = timeScale;
    NullSurface surface;
    for (auto _ : state)
        marrowick::DrawSettling(surface, design, "2nd-Order Filter", {});
}

/// A design as a user enters it: the filter order, the given quantity's button, box edits.
struct PressDesign {
    const char* name;
    const char* filterOrder;
    const char* modeButton; ///< "Command9" lock time given, "Command6" bandwidth given
    std::vector<std::pair<const char*, const char*>> edits;
};

const PressDesign kPressDesigns[] = {
    {"default", "2nd-Order Filter", "Command9", {}},
    {"third order", "3rd-Order Filter", "Command9", {}},
    {"bandwidth 0.1 kHz", "2nd-Order Filter", "Command6", {{"Text11", "0.1"}}},
    {"bandwidth 1e-6 kHz", "2nd-Order Filter", "Command6", {{"Text11", "1e-6"}}},
    {"damping 0.1 at 2 kHz", "2nd-Order Filter", "Command6", {{"Text15", "0.1"}, {"Text11", "2"}}},
    {"3rd order damping 0.99 at 1 kHz",
     "3rd-Order Filter",
     "Command6",
     {{"Text15", "0.99"}, {"Text11", "1"}}},
};

const char* const kPressTimeScales[] = {"0.5", "10", "100", "1000", "1e4", "1e300"};

/// A window of its own for each design, calculated once.
marrowick::Form1& windowFor(const PressDesign& design) {
    static std::map<const PressDesign*, std::unique_ptr<marrowick::Form1>> windows;
    auto& window = windows[&design];
    if (!window) {
        window = std::make_unique<marrowick::Form1>();
        window->show();
        window->findChild<QPushButton*>("Command8")->click();
        window->findChild<QComboBox*>("Combo1")->setCurrentText(design.filterOrder);
        window->findChild<QPushButton*>(design.modeButton)->click();
        for (const auto& [box, text] : design.edits)
            window->findChild<QLineEdit*>(box)->setText(text);
        window->findChild<QPushButton*>("Command1")->click();
    }
    return *window;
}

void press(benchmark::State& state, const PressDesign* design, const char* button,
           const char* timeScale) {
    clickRepeatedly(state, windowFor(*design), button, timeScale);
}

void registerPresses() {
    for (const PressDesign& design : kPressDesigns) {
        const std::string prefix = std::string("press/") + design.name + "/";
        benchmark::RegisterBenchmark((prefix + "closed loop").c_str(), press, &design, "Command2",
                                     "0.5")
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "open loop").c_str(), press, &design, "Command4",
                                     "0.5")
            ->Unit(benchmark::kMillisecond);
        for (const char* timeScale : kPressTimeScales)
            benchmark::RegisterBenchmark((prefix + "settling " + timeScale + " ms").c_str(), press,
                                         &design, "Command3", timeScale)
                ->Unit(benchmark::kMillisecond);
    }
}

BENCHMARK(closedLoopHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(closedLoopFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(openLoopHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(openLoopFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(settlingHandler, 0.5ms, "0.5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(settlingFloor, 0.5ms, 0.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(settlingHandler, 1000ms, "1000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(settlingFloor, 1000ms, 1000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(settlingHandler, 1e300ms, "1e300")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(settlingFloor, 1e300ms, 1e300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerPresses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
