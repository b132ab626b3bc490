// Each plot drawn by its button's handler in a real window onto the pane's QImage, against its
// floor: the same samples computed by the same code with nothing drawn.
#include "app/form1.h"
#include "default_request.h"
#include "design/box_catalogue.h"
#include "design/calculate.h"
#include "plots/closed_loop_plot.h"
#include "plots/open_loop_plot.h"
#include "plots/pane_size.h"
#include "plots/settling_plot.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>
#include <memory>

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
    int pixelColumns() const override { return marrowick::kPaneColumns; }
    int pixelRows() const override { return marrowick::kPaneRows; }
};

marrowick::LoopDesign defaultDesign() {
    marrowick::LoopDesign design;
    marrowick::Calculate(marrowick::bench::defaultRequest(), design);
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

void clickRepeatedly(benchmark::State& state, const char* button, const char* timeScale) {
    auto& window = designedWindow();
    const auto& timeScaleBox = marrowick::boxes::kTimeScale;
    window.findChild<QLineEdit*>(QString::fromLatin1(timeScaleBox.data(), timeScaleBox.size()))
        ->setText(timeScale);
    auto* plotButton = window.findChild<QPushButton*>(button);
    for (auto _ : state)
        plotButton->click();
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
