// marrowick-design on one design file of 10,000 designs: reading the file, Calculate and the
// re-analysis of each design's exact and E24-rounded parts, and the JSON or table written; and
// the share of it that is the fitted loop's noise, with the JSON's bandwidth sweep, and what
// --simulate adds (the fitted loop's jump simulated both ways). And, first,
// the built program itself on 100,000 designs, on every core, as a user runs it: its wall time
// and its peak memory.
#include "analysis/bandwidth_sweep.h"
#include "analysis/lock_simulation.h"
#include "analysis/phase_noise.h"
#include "document/design_file.h"
#include "document/design_report.h"
#include "tool/report_output.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace marrowick;

constexpr int kDesigns = 10000;
constexpr int kProgramDesigns = 100000;

/// Designs spread over damping, lock time or bandwidth, filter order and detector type.
QByteArray designFile(int count = kDesigns) {
    QByteArray text = "[";
    for (int i = 0; i < count; ++i) {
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

QList<document::DesignReport>
runAll(const QByteArray& file,
       document::BandwidthSweepRun sweep = document::BandwidthSweepRun::Never) {
    QString error;
    const auto designs = document::ParseDesignFile(file, error);
    QList<document::DesignReport> reports;
    reports.reserve(designs->size());
    for (const document::DesignInput& design : *designs)
        reports.append(document::RunDesign(design, ESeries::E24, sweep));
    return reports;
}

/// As the JSON is written: each design's bandwidth swept for its least jitter too.
void designFileToJson(benchmark::State& state) {
    const QByteArray file = designFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tool::FormatJson(runAll(file, document::BandwidthSweepRun::Always)));
    state.SetItemsProcessed(state.iterations() * kDesigns);
}

void designFileToTable(benchmark::State& state) {
    const QByteArray file = designFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(tool::FormatTable(runAll(file)));
    state.SetItemsProcessed(state.iterations() * kDesigns);
}

/// The part of designFileToTable that is the noise: the fitted loop's integrals and spurs of
/// each of the designs, analysed once beforehand.
void noiseOfTheTable(benchmark::State& state) {
    const QList<document::DesignReport> reports = runAll(designFile());
    for (auto _ : state)
        for (const document::DesignReport& report : reports)
            if (report.analysis)
                benchmark::DoNotOptimize(analysis::IntegrateNoiseFigures(
                    analysis::NoiseLoopOf(report.design, report.analysis->fitted),
                    report.input.analysis.noise));
    state.SetItemsProcessed(state.iterations() * kDesigns);
}

/// The part of designFileToJson that is the bandwidth sweep, on a design in fifty.
void bandwidthSweepOfTheJson(benchmark::State& state) {
    const QList<document::DesignReport> reports = runAll(designFile(kDesigns / 50));
    for (auto _ : state)
        for (const document::DesignReport& report : reports)
            benchmark::DoNotOptimize(document::SweepBandwidth(report));
    state.SetItemsProcessed(state.iterations() * reports.size());
}

/// What --simulate adds to a design: its fitted loop's jump simulated forward and back, on the
/// designs with the phase-frequency detector (a third) of a design in ten, analysed once
/// beforehand. Counted per design simulated.
void simulationOfTheTable(benchmark::State& state) {
    const QList<document::DesignReport> reports = runAll(designFile(kDesigns / 10));
    std::size_t simulated = 0;
    for (auto _ : state)
        for (const document::DesignReport& report : reports)
            if (report.analysis && report.phaseFrequencyDetector()) {
                const analysis::SimulationLoop loop =
                    analysis::SimulationLoopOf(report.design, report.analysis->fitted);
                analysis::SimulationOptions options = analysis::SimulationOf(report.input.analysis);
                benchmark::DoNotOptimize(analysis::SimulateLock(loop, options));
                options.reverse = true;
                benchmark::DoNotOptimize(analysis::SimulateLock(loop, options));
                ++simulated;
            }
    state.SetItemsProcessed(std::int64_t(simulated));
}

/// The floor: Calculate alone for the same designs, read from the file once.
void calculateOnly(benchmark::State& state) {
    QString error;
    const auto designs = document::ParseDesignFile(designFile(), error);
    for (auto _ : state)
        for (const document::DesignInput& design : *designs) {
            LoopDesign record;
            benchmark::DoNotOptimize(Calculate(design.request, record));
        }
    state.SetItemsProcessed(state.iterations() * kDesigns);
}

/// Runs marrowick-design with `arguments`, its standard output on /dev/null; the child's peak
/// resident memory in KiB, or -1 when it could not be run or failed.
long runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = MARROWICK_DESIGN_TOOL;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

/// The program on a file of 100,000 designs in a temporary folder, with `options`: the time is
/// the wall time, and peak_MiB the largest resident memory of any of the runs.
void programOnDesigns(benchmark::State& state, const std::vector<std::string>& options) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("designs.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(designFile(kProgramDesigns)) < 0) {
        state.SkipWithError("cannot write the design file");
        return;
    }
    file.close();
    std::vector<std::string> arguments{"--design", file.fileName().toStdString()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    long peakKiB = 0;
    for (auto _ : state) {
        const long rss = runProgram(arguments);
        if (rss < 0) {
            state.SkipWithError("marrowick-design failed");
            return;
        }
        peakKiB = std::max(peakKiB, rss);
    }
    // The child is this process until it starts the program, and its peak counts this
    // process's: only a peak above that is the program's own. These cases run first for that.
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    if (peakKiB <= self.ru_maxrss) {
        state.SkipWithError("the program's peak is hidden by this process's; run it first");
        return;
    }
    state.SetItemsProcessed(state.iterations() * kProgramDesigns);
    state.counters["peak_MiB"] = double(peakKiB) / 1024;
}

void programTable(benchmark::State& state) {
    programOnDesigns(state, {"--round", "E24"});
}

void programJson(benchmark::State& state) {
    programOnDesigns(state, {"--json"});
}

/// The table with every phase-frequency detector's jump simulated both ways.
void programTableSimulated(benchmark::State& state) {
    programOnDesigns(state, {"--round", "E24", "--simulate"});
}

BENCHMARK(programTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(programJson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(programTableSimulated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(designFileToJson)->Unit(benchmark::kMillisecond);
BENCHMARK(designFileToTable)->Unit(benchmark::kMillisecond);
BENCHMARK(noiseOfTheTable)->Unit(benchmark::kMillisecond);
BENCHMARK(bandwidthSweepOfTheJson)->Unit(benchmark::kMillisecond);
BENCHMARK(simulationOfTheTable)->Unit(benchmark::kMillisecond);
BENCHMARK(calculateOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
