// marrowick-design on one design file of 10,000 designs: reading the file, Calculate and the
// re-analysis of each design's exact and E24-rounded parts, and the JSON or table written.
#include "tool/design_file.h"
#include "tool/design_report.h"
#include "tool/report_output.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

using namespace marrowick;

constexpr int kDesigns = 10000;

/// Designs spread over damping, lock time or bandwidth, filter order and detector type.
QByteArray designFile() {
    QByteArray text = "[";
    for (int i = 0; i < kDesigns; ++i) {
        const double damping = 0.3 + 0.65 * (i % 97) / 96.0;
        const char* detector = i % 3 == 0 ? "pfd" : (i % 3 == 1 ? "jk-ff" : "exor");
        text += QStringLiteral("%1{\"damping\": %2, \"order\": %3, \"detector\": \"%4\", ")
                    .arg(i == 0 ? "" : ",")
                    .arg(damping, 0, 'g', 17)
                    .arg(2 + i % 2)
                    .arg(detector)
                    .toUtf8();
        text += i % 4 < 2
                    ? QStringLiteral("\"lock-time-ms\": %1}").arg(0.05 + 0.001 * (i % 500)).toUtf8()
                    : QStringLiteral("\"bandwidth-khz\": %1}").arg(5 + 0.1 * (i % 400)).toUtf8();
    }
    return text + "]";
}

QList<tool::DesignReport> runAll(const QByteArray& file) {
    QString error;
    const auto designs = tool::ParseDesignFile(file, error);
    QList<tool::DesignReport> reports;
    reports.reserve(designs->size());
    for (const tool::DesignInput& design : *designs)
        reports.append(tool::RunDesign(design, ESeries::E24));
    return reports;
}

void designFileToJson(benchmark::State& state) {
    const QByteArray file = designFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(tool::FormatJson(runAll(file)));
    state.SetItemsProcessed(state.iterations() * kDesigns);
}

void designFileToTable(benchmark::State& state) {
    const QByteArray file = designFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(tool::FormatTable(runAll(file)));
    state.SetItemsProcessed(state.iterations() * kDesigns);
}

/// The floor: Calculate alone for the same designs, read from the file once.
void calculateOnly(benchmark::State& state) {
    QString error;
    const auto designs = tool::ParseDesignFile(designFile(), error);
    for (auto _ : state)
        for (const tool::DesignInput& design : *designs) {
            LoopDesign record;
            benchmark::DoNotOptimize(Calculate(design.request, record));
        }
    state.SetItemsProcessed(state.iterations() * kDesigns);
}

BENCHMARK(designFileToJson)->Unit(benchmark::kMillisecond);
BENCHMARK(designFileToTable)->Unit(benchmark::kMillisecond);
BENCHMARK(calculateOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
