// The Analysis window refreshed after a Calculate, as a user sees it: the analysis of the design,
// the tables, the three charts rebuilt and the page on view painted; and Calculate in the main
// window with the Analysis window closed, which must cost what it did before; and Copy Results of
// a design the window has analysed; and each page's first visit after the window opened.
#include "analysis/design_analysis.h"
#include "app/analysis_window.h"
#include "app/form1.h"
#include "charts/loop_charts.h"
#include "default_request.h"
#include "design/calculate.h"
#include "design/constants.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <oneapi/tbb/global_control.h>
#include <string>

namespace {

marrowick::CalculatedDesign calculated(const char* filterOrder) {
    marrowick::CalculatedDesign d;
    marrowick::Calculate(marrowick::bench::DefaultRequest(filterOrder), d.design);
    d.thirdOrder = std::string(filterOrder) == marrowick::kThirdOrderFilter;
    d.phaseFrequencyDetector = true;
    d.filterOrder = filterOrder;
    d.detectorType = marrowick::kPfdDetector;
    return d;
}

/// Follow() on a shown window, then the page on view painted; arg 0 is the tab on view.
void refresh(benchmark::State& state, const char* filterOrder) {
    marrowick::AnalysisWindow window;
    window.show();
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("analysisTabs"));
    tabs->setCurrentIndex(int(state.range(0)));
    const marrowick::CalculatedDesign design = calculated(filterOrder);
    for (auto _ : state) {
        window.Follow(design);
        benchmark::DoNotOptimize(window.grab());
    }
}

void refreshSecondOrder(benchmark::State& state) {
    refresh(state, "2nd-Order Filter");
}
void refreshThirdOrder(benchmark::State& state) {
    refresh(state, "3rd-Order Filter");
}
// Parts and figures, and the charts: open loop, closed loop, lock.
BENCHMARK(refreshSecondOrder)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(refreshThirdOrder)->Arg(0)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

/// The window opened on the default design on one page, then a click on another tab, timed
/// until the events it posted (layout, the repaint) are handled, as the window paints it for a
/// user: the first visit, which builds what was deferred. Arg 0 is the tab visited, arg 1 the
/// threads allowed (0: all).
void firstVisit(benchmark::State& state) {
    const int page = int(state.range(0));
    std::unique_ptr<tbb::global_control> limit;
    if (state.range(1) > 0)
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                      std::size_t(state.range(1)));
    const marrowick::CalculatedDesign design = calculated("2nd-Order Filter");
    for (auto _ : state) {
        marrowick::AnalysisWindow window;
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("analysisTabs"));
        // Opened on the Checks page, or on the first for a visit of the Checks page.
        tabs->setCurrentIndex(page == 2 ? 0 : 2);
        window.Follow(design);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        const auto start = std::chrono::steady_clock::now();
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
// Parts and figures, Design by margin, Checks, Open loop, Closed loop, Lock, Tolerances, Noise;
// on every core and on 2.
BENCHMARK(firstVisit)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// What a refresh computes before Qt draws anything: the analysis, then each chart's samples.
void analyseDesign(benchmark::State& state) {
    const marrowick::CalculatedDesign d = calculated("3rd-Order Filter");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            marrowick::analysis::AnalyseDesign(d.design, true, true, {}).report.fitted.settles);
}
BENCHMARK(analyseDesign)->Unit(benchmark::kMicrosecond);

void chartSamples(benchmark::State& state) {
    const marrowick::CalculatedDesign d = calculated("3rd-Order Filter");
    const auto analysis = marrowick::analysis::AnalyseDesign(d.design, true, true, {});
    const auto kind = marrowick::charts::ChartKind(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            marrowick::charts::LoopChart(kind, d.design, d.filterOrder, analysis).curves.size());
}
// Open loop, closed loop, lock.
BENCHMARK(chartSamples)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

/// "Calculate" pressed in the main window, the Analysis window never opened.
void calculateWithAnalysisClosed(benchmark::State& state) {
    marrowick::Form1 form;
    form.show();
    form.findChild<QPushButton*>(QStringLiteral("Command8"))->click();
    form.findChild<QPushButton*>(QStringLiteral("Command9"))->click();
    auto* calculate = form.findChild<QPushButton*>(QStringLiteral("Command1"));
    for (auto _ : state)
        calculate->click();
}
BENCHMARK(calculateWithAnalysisClosed)->Unit(benchmark::kMicrosecond);

/// Design > Copy Results with the Analysis window open on the default third-order design and
/// the Tolerances page at a million boards, not run: after the first copy, the window holds the
/// analysis and the copy only writes it out.
void copyResults(benchmark::State& state) {
    marrowick::Form1 form;
    form.show();
    form.findChild<QPushButton*>(QStringLiteral("Command8"))->click();
    form.findChild<QPushButton*>(QStringLiteral("Command9"))->click();
    form.findChild<QComboBox*>(QStringLiteral("Combo1"))
        ->setCurrentText(QString::fromLatin1(marrowick::kThirdOrderFilter));
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    form.findChild<QAction*>(QStringLiteral("Analysis"))->trigger();
    form.findChild<QSpinBox*>(QStringLiteral("toleranceTrials"))->setValue(1000000);
    QAction* copy = form.findChild<QAction*>(QStringLiteral("designCopyResults"));
    copy->trigger();
    for (auto _ : state)
        copy->trigger();
}
BENCHMARK(copyResults)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
