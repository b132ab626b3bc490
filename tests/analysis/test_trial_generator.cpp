// The tolerance run's generators and its percentiles without the trials kept: the published
// outputs of splitmix64 and xoshiro256**, trial k's board from (seed, k) alone, mt19937_64's
// boards as they were, and the passes' result equal to sorting every trial's figures.
#include "analysis/monte_carlo.h"
#include "analysis/trial_generator.h"

#include <QTest>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <oneapi/tbb/global_control.h>
#include <random>
#include <thread>
#include <vector>

using namespace marrowick;
using namespace marrowick::analysis;

namespace {

// Holds the random draws to fixed values and to draws worked out again here, then holds
// RunMonteCarlo to giving one result however it is run. Boards, percentiles and histograms are
// compared exactly, so a change in the order of draws or of rounding fails a test. Slots ending in
// _data fill the table that QFETCH reads in the slot of the same name. The Monte Carlo tests pass
// small functions of the board as the analysis, so figures can be made to tie, be missing or be
// infinite at will. The tests share no state and can run in any order.
constexpr std::uint64_t kGamma = 0x9e3779b97f4a7c15;

// C1 is 1 nF, C2 10 nF, R2 4.7 kOhm, R3 10 kOhm and C3 220 pF. The cuts and scales in
// passesGiveTheSortedResult_data are set around these values, so changing one here moves them off
// centre.
Board thirdOrderBoard() {
    Board board;
    board.parts = {true, 1e-9, 10e-9, 4.7e3, 10e3, 220e-12};
    board.gains = {1e-3 / (2 * std::numbers::pi), 1e8, 64};
    return board;
}

/// Every value a board holds, the same (no value here is NaN or a signed zero).
bool sameBoard(const Board& a, const Board& b) {
    return a.parts == b.parts && a.gains.vcoGain == b.gains.vcoGain &&
           a.gains.detectorGain == b.gains.detectorGain;
}

/// Equal, or both NaN (between two infinite neighbours Percentile's line is NaN).
bool samePercentiles(const Percentiles& a, const Percentiles& b) {
    if (a.has_value() != b.has_value())
        return false;
    // Testing `a` in the condition lets two empty results skip the loop and count as equal,
    // without reading an empty optional.
    for (std::size_t i = 0; a && i < a->size(); ++i)
        if (!((*a)[i] == (*b)[i] || (std::isnan((*a)[i]) && std::isnan((*b)[i]))))
            return false;
    return true;
}

bool sameHistogram(const Histogram& a, const Histogram& b) {
    // The bins' place and width must match too, since equal counts over shifted bins describe
    // different figures.
    return a.low == b.low && a.width == b.width && a.counts == b.counts;
}

using Analyse = std::function<TrialFigures(const Board&)>;

} // namespace

// Lets a table column hold the function, as test data travels through Qt's metatypes. The macro
// specialises a template of the global namespace, so it stands outside the unnamed one.
Q_DECLARE_METATYPE(Analyse)

class TrialGeneratorTest : public QObject {
    Q_OBJECT

private slots:
    void splitMixGivesItsPublishedOutputs() {
        // Vigna's splitmix64.c seeded with 0.
        SplitMix64 generator(0);
        // The state is advanced before it is mixed: mixing the seed 0 itself would give 0 here.
        QCOMPARE(generator(), std::uint64_t(0xe220a8397b1dcdaf));
        QCOMPARE(generator(), std::uint64_t(0x6e789e6aa1b965f4));
        QCOMPARE(generator(), std::uint64_t(0x06c45d188009454f));
    }

    void xoshiroGivesItsPublishedOutputs() {
        // xoshiro256** from the state {1, 2, 3, 4}, as the reference xoshiro256starstar.c runs.
        Xoshiro256StarStar generator({1, 2, 3, 4});
        // The output is rotl(s1 * 5, 7) * 9 on the second word: 2 * 5 = 10, rotated to 1280, times
        // 9 is 11520. The step then makes that word 2 ^ 3 ^ 1 = 0, hence the second output of 0.
        for (const std::uint64_t expected : {11520uLL, 0uLL, 1509978240uLL, 1215971899390074240uLL,
                                             1216172134540287360uLL, 607988272756665600uLL})
            QCOMPARE(generator(), expected);
    }

    void trialStateIsItsPlaceInOneSplitMixSequence_data() {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<quint64>("trial");
        QTest::newRow("first trial") << quint64(1) << quint64(0);
        QTest::newRow("second trial") << quint64(1) << quint64(1);
        // Reached by stepping through 4 * 99999 = 399996 outputs one at a time.
        QTest::newRow("far trial, other seed") << quint64(987654321) << quint64(99999);
    }

    void trialStateIsItsPlaceInOneSplitMixSequence() {
        // For a seed of 1 the subtraction of kGamma wraps modulo 2^64, and the generator's first
        // step adds it back, so what gets mixed is the seed itself.
        QFETCH(quint64, seed);
        QFETCH(quint64, trial);
        // The sequence starts at the seed's mix, splitmix64's first output from seed - gamma;
        // trial k's four words follow its first 4 k outputs.
        SplitMix64 sequence(SplitMix64(seed - kGamma)());
        for (quint64 i = 0; i < 4 * trial; ++i)
            sequence();
        std::array<std::uint64_t, 4> words{};
        for (std::uint64_t& word : words)
            word = sequence();
        Xoshiro256StarStar expected(words);
        Xoshiro256StarStar drawn = TrialXoshiro(seed, trial);
        // One output would not do: the first depends on the second state word alone, and later
        // ones bring in the others.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(drawn(), expected());
    }

    void generatorsAreNamedAsFilesNameThem() {
        QCOMPARE(GeneratorName(TrialGenerator::Xoshiro256), std::string_view("xoshiro256"));
        QCOMPARE(GeneratorName(TrialGenerator::MersenneTwister64), std::string_view("mt19937_64"));
        QVERIFY(GeneratorNamed("xoshiro256") == TrialGenerator::Xoshiro256);
        QVERIFY(GeneratorNamed("mt19937_64") == TrialGenerator::MersenneTwister64);
        // Part of a name finds nothing, rather than the nearest generator.
        QVERIFY(!GeneratorNamed("xoshiro"));
    }

    void mersenneTwisterKeepsTheEarlierBoards() {
        // The earlier draw: a seed_seq of the seed's and the trial's halves, 53 bits a part in
        // the order C1, C2, R2, R3, C3, Kvco, Kd, R4, C4.
        Board fitted = thirdOrderBoard();
        // R4 and C4 take the last two draws. A part of 0 would stay 0 whatever was drawn, so they
        // need values for those draws to show.
        fitted.parts.r4 = 2e3;
        fitted.parts.c4 = 100e-12;
        // In percent: 5 for capacitors and the detector gain, 1 for resistors, 10 for the VCO
        // gain.
        const Tolerances tolerances{5, 1, 10, 5};
        const std::uint64_t seed = 0x1234'5678'9abcuLL;
        // The last trial has a high half of 1 and a low half of 3, so a draw that dropped the high
        // half would give trial 3's board. The seed also fills more than 32 bits.
        for (const std::uint64_t trial : {0uLL, 7uLL, 123456uLL, 0x1'0000'0003uLL}) {
            std::seed_seq sequence{std::uint32_t(seed), std::uint32_t(seed >> 32),
                                   std::uint32_t(trial), std::uint32_t(trial >> 32)};
            std::mt19937_64 twister(sequence);
            const auto varied = [&](double value, double percent) {
                // The shift leaves 53 bits, which a double holds exactly, and the divisor is 2^52,
                // so unit lies in [-1, 1). A raw output of 2^63 becomes 2^52, then 1 - 1 = 0: the
                // nominal value.
                const double unit = double(twister() >> 11) / 4503599627370496.0 - 1.0;
                return value * (1 + percent / 100 * unit);
            };
            Board expected = fitted;
            // Each call takes the next output, so the order of these statements is part of what is
            // checked; swapping two lines changes both parts.
            expected.parts.c1 = varied(fitted.parts.c1, 5);
            expected.parts.c2 = varied(fitted.parts.c2, 5);
            expected.parts.r2 = varied(fitted.parts.r2, 1);
            expected.parts.r3 = varied(fitted.parts.r3, 1);
            expected.parts.c3 = varied(fitted.parts.c3, 5);
            expected.gains.vcoGain = varied(fitted.gains.vcoGain, 10);
            expected.gains.detectorGain = varied(fitted.gains.detectorGain, 5);
            expected.parts.r4 = varied(fitted.parts.r4, 1);
            expected.parts.c4 = varied(fitted.parts.c4, 5);
            QVERIFY2(sameBoard(TrialBoard(fitted, tolerances, seed, trial,
                                          TrialGenerator::MersenneTwister64),
                               expected),
                     qPrintable(QString::number(trial)));
        }
    }

    void xoshiroBoardsDrawTheTrialsOwnNumbers() {
        const Board fitted = thirdOrderBoard();
        const Tolerances tolerances{5, 1, 10, 5};
        Xoshiro256StarStar generator = TrialXoshiro(3, 41);
        const double unit = double(generator() >> 11) / 4503599627370496.0 - 1.0;
        // No generator is named, so this also checks that the default is xoshiro.
        const Board board = TrialBoard(fitted, tolerances, 3, 41);
        // QCOMPARE on doubles allows a relative difference of about 1e-12, which covers writing 5
        // percent as 0.05.
        QCOMPARE(board.parts.c1, fitted.parts.c1 * (1 + 0.05 * unit));
        QVERIFY(std::fabs(board.parts.c1 / fitted.parts.c1 - 1) <= 0.05);
        QVERIFY(!sameBoard(board, TrialBoard(fitted, tolerances, 3, 42)));
        QVERIFY(!sameBoard(board, TrialBoard(fitted, tolerances, 4, 41)));
    }

    void boardDependsOnSeedAndTrialAlone() {
        // Drawn on several threads, from the last trial down, each board is the one drawn alone.
        const Board fitted = thirdOrderBoard();
        const Tolerances tolerances{5, 1, 10, 5};
        constexpr std::size_t kTrials = 5000;
        std::vector<Board> parallel(kTrials);
        {
            // Four threads, each its own trials from the last down.
            std::vector<std::jthread> threads;
            // The vector already has its full size and no two threads share a trial, so the writes
            // need no lock. `t` is captured by value because the loop goes on changing it.
            for (std::size_t t = 0; t < 4; ++t)
                threads.emplace_back([&, t] {
                    // Thread 0 draws trials 4999, 4995 and so on down to 3.
                    for (std::size_t i = t; i < kTrials; i += 4) {
                        const std::size_t trial = kTrials - 1 - i;
                        parallel[trial] = TrialBoard(fitted, tolerances, 11, trial);
                    }
                });
        }
        // The jthreads were joined at the end of their scope, so every board is written by now. As
        // 97 is one more than a multiple of 4, successive samples come from different threads.
        for (std::size_t trial = 0; trial < kTrials; trial += 97)
            QVERIFY(sameBoard(parallel[trial], TrialBoard(fitted, tolerances, 11, trial)));
    }

    void passesGiveTheSortedResult_data() {
        QTest::addColumn<Analyse>("analyse");
        QTest::addColumn<int>("trials");
        const Analyse spread = [](const Board& b) {
            // The margin moves 10 degrees for each percent of R2, so the threshold of 41 is met at
            // 0.1 percent above nominal and splits the boards.
            return TrialFigures{b.parts.c2 * 1e9, 40 + 1e3 * (b.parts.r2 / 4.7e3 - 1),
                                b.parts.c3 * 1e12, b.parts.c1 * 1e-3 / 1e-9, std::nullopt};
        };
        QTest::newRow("every figure spread") << spread << 3000;
        QTest::newRow("one trial") << spread << 1;
        QTest::newRow("a chunk and one") << spread << 65;
        // Lock times in a few values only: the percentiles' bins hold many boards alike.
        QTest::newRow("ties") << Analyse([](const Board& b) {
            // The nominal R2 gives 235 - 194 = 41 degrees, right on the threshold, and 20 ohms
            // more or less moves it one degree. The crossover is the same in each trial, so its
            // lowest and highest values coincide.
            return TrialFigures{1.0, std::round(b.parts.r2 / 20) - 194, std::nullopt,
                                1e-4 * std::round(b.parts.c1 / 1e-10), std::nullopt};
        }) << 4000;
        // Some boards without a figure, some of none that is finite.
        QTest::newRow("missing and infinite") << Analyse([](const Board& b) {
            TrialFigures f{b.parts.c2, 45 + (b.parts.r3 - 1e4) / 10, 1.0, std::nullopt,
                           std::nullopt};
            // Interpolating between two equal infinities takes inf - inf, the NaN that
            // samePercentiles lets match.
            if (b.parts.c1 < 0.99e-9)
                f.crossoverHz = -std::numeric_limits<double>::infinity();
            if (b.parts.c1 > 1.02e-9)
                f.crossoverHz = std::numeric_limits<double>::infinity();
            // The nominal 220 pF gives 2.2e-4 s; a C3 of 230 pF or more leaves the lock time
            // empty.
            if (b.parts.c3 < 230e-12)
                f.lockTimeS = b.parts.c3 * 1e6;
            return f;
        }) << 3000;
    }

    void passesGiveTheSortedResult() {
        QFETCH(Analyse, analyse);
        QFETCH(int, trials);
        MonteCarloRequest request;
        request.fitted = thirdOrderBoard();
        request.trials = std::size_t(trials);
        request.seed = 29;
        request.lockTimeLimitS = 0.2;
        request.marginThresholdDeg = 41;
        const MonteCarloResult sorted = RunMonteCarlo(request, analyse);
        // Nothing else in the request changes, so both runs draw the same boards from the same
        // seed.
        request.keptTrialsLimit = 0;
        const MonteCarloResult passes = RunMonteCarlo(request, analyse);
        QCOMPARE(passes.trials, sorted.trials);
        QCOMPARE(passes.seed, sorted.seed);
        QVERIFY(samePercentiles(passes.crossoverHz, sorted.crossoverHz));
        QVERIFY(samePercentiles(passes.phaseMarginDeg, sorted.phaseMarginDeg));
        QVERIFY(samePercentiles(passes.bandwidth3dBHz, sorted.bandwidth3dBHz));
        QVERIFY(samePercentiles(passes.lockTimeS, sorted.lockTimeS));
        QVERIFY(sameHistogram(passes.phaseMarginHistogram, sorted.phaseMarginHistogram));
        QVERIFY(sameHistogram(passes.lockTimeHistogram, sorted.lockTimeHistogram));
        QCOMPARE(passes.yield, sorted.yield);
        // Not a run of nothing: the yield judged some boards each way, where there are many.
        if (trials > 1000)
            QVERIFY(sorted.yield > 0 && sorted.yield < 1);
    }

    void passesAreTheSameOnAnyThreads() {
        MonteCarloRequest request;
        request.fitted = thirdOrderBoard();
        request.trials = 3000;
        request.keptTrialsLimit = 0;
        const Analyse analyse = [](const Board& b) {
            return TrialFigures{b.parts.c2, b.parts.r2, b.parts.c3, b.parts.c1, std::nullopt};
        };
        MonteCarloResult one, many;
        {
            // The scope matters: while several limits are alive oneTBB obeys the lowest, so this
            // one must be gone before the second run.
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
            one = RunMonteCarlo(request, analyse);
        }
        {
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 8);
            many = RunMonteCarlo(request, analyse);
        }
        // Exact equality means these results may not depend on the order in which threads finish.
        QVERIFY(samePercentiles(one.lockTimeS, many.lockTimeS));
        QVERIFY(samePercentiles(one.phaseMarginDeg, many.phaseMarginDeg));
        QVERIFY(sameHistogram(one.lockTimeHistogram, many.lockTimeHistogram));
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TrialGeneratorTest)
#include "test_trial_generator.moc"
