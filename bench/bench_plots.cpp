// Each plot drawn by its button's handler in a real window onto the pane's QImage, against its
// floor: the same samples computed by the same code with nothing drawn. Then every press a user
// can make, for a table of fast and slow loops and the settling plot's time scales: the worst
// of it is the longest a press can keep the window busy.
#include "app/form1.h"
#include "app/plot_pane.h"
#include "default_request.h"
#include "design/box_catalogue.h"
#include "design/calculate.h"
#include "plots/closed_loop_plot.h"
#include "plots/open_loop_plot.h"
#include "plots/pane_size.h"
#include "plots/settling_plot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <oneapi/tbb/global_control.h>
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

/// The benchmarks' windows, closed before the application ends.
std::map<const void*, std::unique_ptr<marrowick::Form1>>& windows() {
    static std::map<const void*, std::unique_ptr<marrowick::Form1>> open;
    return open;
}

/// The window with the default design calculated, as a user leaves it.
marrowick::Form1& designedWindow() {
    static const int key = 0;
    std::unique_ptr<marrowick::Form1>& window = windows()[&key];
    if (!window)
        window = [] {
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
    auto& window = windows()[&design];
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

/// Saves the pane on view after every press of the table as DIR/NNN.png, for comparing the
/// pictures of two builds byte for byte.
void dumpPresses(const QString& directory) {
    QDir().mkpath(directory);
    int number = 0;
    const auto save = [&](marrowick::Form1& window) {
        for (const auto* pane : window.findChildren<marrowick::PlotPane*>())
            if (pane->isVisible())
                pane->image().save(
                    QStringLiteral("%1/%2.png").arg(directory).arg(number, 3, 10, QChar('0')));
        ++number;
    };
    for (const PressDesign& design : kPressDesigns) {
        marrowick::Form1& window = windowFor(design);
        const auto& timeScaleBox = marrowick::boxes::kTimeScale;
        auto* timeScale = window.findChild<QLineEdit*>(
            QString::fromLatin1(timeScaleBox.data(), timeScaleBox.size()));
        for (const char* button : {"Command2", "Command4"}) {
            window.findChild<QPushButton*>(button)->click();
            save(window);
        }
        for (const char* scale : kPressTimeScales) {
            timeScale->setText(scale);
            window.findChild<QPushButton*>("Command3")->click();
            save(window);
        }
    }
}

void press(benchmark::State& state, const PressDesign* design, const char* button,
           const char* timeScale) {
    clickRepeatedly(state, windowFor(*design), button, timeScale);
}

/// Every case twice: on every core the process may use, and at 2 threads (oneTBB's limit).
void registerBoth(const std::string& name, const std::function<void(benchmark::State&)>& run) {
    benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/2 threads").c_str(), [run](benchmark::State& state) {
        const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 2);
        run(state);
    })->Unit(benchmark::kMillisecond);
}

void registerAll() {
    registerBoth("closedLoopHandler", closedLoopHandler);
    registerBoth("closedLoopFloor", closedLoopFloor);
    registerBoth("openLoopHandler", openLoopHandler);
    registerBoth("openLoopFloor", openLoopFloor);
    const std::pair<const char*, double> scales[] = {
        {"0.5", 0.5}, {"1000", 1000}, {"1e300", 1e300}};
    for (const auto& [text, scale] : scales) {
        registerBoth(std::string("settlingHandler/") + text + "ms",
                     [text = text](benchmark::State& state) { settlingHandler(state, text); });
        registerBoth(std::string("settlingFloor/") + text + "ms",
                     [scale = scale](benchmark::State& state) { settlingFloor(state, scale); });
    }
    for (const PressDesign& design : kPressDesigns) {
        const std::string prefix = std::string("press/") + design.name + "/";
        const PressDesign* pressed = &design;
        registerBoth(prefix + "closed loop", [pressed](benchmark::State& state) {
            press(state, pressed, "Command2", "0.5");
        });
        registerBoth(prefix + "open loop", [pressed](benchmark::State& state) {
            press(state, pressed, "Command4", "0.5");
        });
        for (const char* timeScale : kPressTimeScales)
            registerBoth(prefix + "settling " + timeScale + " ms",
                         [pressed, timeScale](benchmark::State& state) {
                             press(state, pressed, "Command3", timeScale);
                         });
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (const QString dump = qEnvironmentVariable("MARROWICK_PANE_DUMP"); !dump.isEmpty()) {
        dumpPresses(dump);
        windows().clear();
        return 0;
    }
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows().clear();
    return 0;
}
