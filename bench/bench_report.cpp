// The design report of the default design: the work `marrowick-design --report` does in the
// process (RunDesign, the runs the report completes, the PDF) and the built program itself, as a
// user runs it, its wall time from start to exit. Each on every core and on 2.
#include "document/design_input.h"
#include "document/design_report.h"
#include "report/report_pdf.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <oneapi/tbb/global_control.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace marrowick;

/// The default design: the window's boxes as they open, its lock time the one given (the tool
/// asks for the lock time or the bandwidth).
constexpr const char* kDefaultLockTimeMs = "0.13762";

/// Every core, or 2 (`threads` 2), for the case's run.
std::optional<tbb::global_control> threadLimit(int threads) {
    if (threads <= 0)
        return std::nullopt;
    return std::make_optional<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                   std::size_t(threads));
}

/// The report of the default design, as the tool makes it: in bytes of PDF.
void reportInProcess(benchmark::State& state) {
    const auto limit = threadLimit(int(state.range(0)));
    QString error;
    const std::optional<document::DesignInput> input = document::DesignInputFrom(
        {{QStringLiteral("lock-time-ms"), QString::fromLatin1(kDefaultLockTimeMs)}}, error);
    if (!input) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    report::ReportOptions options;
    options.designName = QStringLiteral("default");
    options.date = QDateTime(QDate(2026, 12, 31), QTime(12, 0));
    qsizetype bytes = 0;
    for (auto _ : state) {
        document::DesignReport report = document::RunDesign(*input);
        document::CompleteRuns(report);
        const auto pdf = report::ReportPdf(report, options, error);
        if (!pdf) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        bytes = pdf->size();
    }
    state.counters["pdf_KiB"] = double(bytes) / 1024;
}

/// Runs `marrowick-design --lock-time-ms 0.13762 --report path` on the first `cores` processors
/// this process may use (all where 0); false when it could not be run or failed.
bool runProgram(const std::string& path, int cores) {
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (cores > 0) {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            sched_getaffinity(0, sizeof allowed, &allowed);
            cpu_set_t chosen;
            CPU_ZERO(&chosen);
            for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
                if (CPU_ISSET(cpu, &allowed)) {
                    CPU_SET(cpu, &chosen);
                    ++taken;
                }
            sched_setaffinity(0, sizeof chosen, &chosen);
        }
        // Its table on /dev/null, as a user's would scroll by.
        const int nowhere = open("/dev/null", O_WRONLY);
        if (nowhere >= 0)
            dup2(nowhere, STDOUT_FILENO);
        std::string program = MARROWICK_DESIGN_TOOL;
        std::string lockTime = "--lock-time-ms";
        std::string lockTimeValue = kDefaultLockTimeMs;
        std::string option = "--report";
        std::string file = path;
        char* argv[] = {program.data(), lockTime.data(), lockTimeValue.data(),
                        option.data(),  file.data(),     nullptr};
        execv(program.c_str(), argv);
        _exit(127);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The program from start to exit; its threads limited by the processors it may run on (oneTBB
/// takes as many as those).
void reportProgram(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("r.pdf")).toStdString();
    for (auto _ : state)
        if (!runProgram(path, int(state.range(0)))) {
            state.SkipWithError("marrowick-design --report failed");
            return;
        }
}

// 0: every core; 2: two.
BENCHMARK(reportInProcess)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(reportProgram)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
