// marrowick-design on one design file of 10,000 designs: reading the file, Calculate and the
// re-analysis of each design's exact and E24-rounded parts, and the JSON or table written; and
// the share of it that is the fitted loop's noise, with the JSON's bandwidth sweep, and what
// --simulate adds (the fitted loop's jump simulated both ways). And, first,
// the built program itself on 100,000 designs, on every core and on two, as a user runs it: its
// wall time and its peak memory; and its memory on a million designs.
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
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace marrowick;

constexpr int kDesigns = 10000;
constexpr int kProgramDesigns = 100000;
constexpr int kMillionDesigns = 1000000;

/// The entries from `first` to `first + count` of a list of designs spread over damping, lock
/// time or bandwidth, filter order and detector type, each but the list's first after a comma.
/// `compact` writes them tight, as a program would write a long list: the second order and the
/// phase-frequency detector left to their defaults, three digits a value, so that a million
/// designs stay under the largest design file (64 MiB).
QByteArray designEntries(int first, int count, bool compact) {
    QByteArray text;
    for (int i = first; i < first + count; ++i) {
        const double damping = 0.3 + 0.65 * (i % 97) / 96.0;
        const double lockTime = 0.05 + 0.001 * (i % 500);
        const double bandwidth = 5 + 0.1 * (i % 400);
        if (compact) {
            text += i == 0 ? "{" : ",{";
            text += "\"damping\":" + QByteArray::number(damping, 'g', 3);
            if (i % 2 == 1)
                text += ",\"order\":3";
            if (i % 3 != 0)
                text += i % 3 == 1 ? ",\"detector\":\"jk-ff\"" : ",\"detector\":\"exor\"";
            text += i % 4 < 2 ? ",\"lock-time-ms\":" + QByteArray::number(lockTime, 'g', 3)
                              : ",\"bandwidth-khz\":" + QByteArray::number(bandwidth, 'g', 3);
            text += '}';
            continue;
        }
        const char* detector = i % 3 == 0 ? "pfd" : (i % 3 == 1 ? "jk-ff" : "exor");
        text += QStringLiteral("%1{\"damping\": %2, \"order\": %3, \"detector\": \"%4\", ")
                    .arg(i == 0 ? "" : ",")
                    .arg(damping, 0, 'g', 17)
                    .arg(2 + i % 2)
                    .arg(detector)
                    .toUtf8();
        text += i % 4 < 2 ? QStringLiteral("\"lock-time-ms\": %1}").arg(lockTime).toUtf8()
                          : QStringLiteral("\"bandwidth-khz\": %1}").arg(bandwidth).toUtf8();
    }
    return text;
}

QByteArray designFile(int count = kDesigns) {
    return "[" + designEntries(0, count, false) + "]";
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

/// Runs marrowick-design with `arguments`, its standard output and error on /dev/null, on the
/// first `cores` of this process's cores (0: all of them); the child's peak resident memory in
/// KiB, or -1 when it could not be run or failed.
long runProgram(const std::vector<std::string>& arguments, int cores) {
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
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child inherits the cores this process may run on while it is started.
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    if (cores > 0) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        sched_setaffinity(0, sizeof some, &some);
    }
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    if (cores > 0)
        sched_setaffinity(0, sizeof all, &all);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

/// The program on `designs` in a file in a temporary folder, with `options`, on `cores` (0: every
/// core this process has): the time is the wall time, and peak_MiB the largest resident memory
/// of any of the runs.
void programOnDesigns(benchmark::State& state, const std::vector<std::string>& options,
                      int cores = 0, int count = kProgramDesigns, bool compact = false) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("designs.json")));
    // Written a piece at a time: the program's peak is told only where it is above this
    // process's own.
    bool written = file.open(QIODevice::WriteOnly) && file.write("[") == 1;
    constexpr int kPiece = 1000;
    for (int first = 0; written && first < count; first += kPiece)
        written = file.write(designEntries(first, std::min(kPiece, count - first), compact)) > 0;
    if (!written || file.write("]") != 1) {
        state.SkipWithError("cannot write the design file");
        return;
    }
    file.close();
    std::vector<std::string> arguments{"--design", file.fileName().toStdString()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    long peakKiB = 0;
    for (auto _ : state) {
        const long rss = runProgram(arguments, cores);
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
    state.SetItemsProcessed(state.iterations() * count);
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

/// The same on two cores.
void programTableTwoCores(benchmark::State& state) {
    programOnDesigns(state, {"--round", "E24"}, 2);
}

void programJsonTwoCores(benchmark::State& state) {
    programOnDesigns(state, {"--json"}, 2);
}

/// A million designs in a compact file: the memory stays that of a short list.
void programMillionTable(benchmark::State& state) {
    programOnDesigns(state, {"--round", "E24"}, 0, kMillionDesigns, true);
}

BENCHMARK(programTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(programJson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(programTableSimulated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(programTableTwoCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(programJsonTwoCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(programMillionTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(designFileToJson)->Unit(benchmark::kMillisecond);
BENCHMARK(designFileToTable)->Unit(benchmark::kMillisecond);
BENCHMARK(noiseOfTheTable)->Unit(benchmark::kMillisecond);
BENCHMARK(bandwidthSweepOfTheJson)->Unit(benchmark::kMillisecond);
BENCHMARK(simulationOfTheTable)->Unit(benchmark::kMillisecond);
BENCHMARK(calculateOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
