// Second- and third-order synthesis: the worked designs, the relations between the results,
// and what happens where the formulas have no finite value; the redesign without texts against
// them.
#include "design/calculate.h"
#include "design/second_order.h"
#include "design/third_order.h"
#include "design_tests.h"
#include "tests/support/design_fixture.h"
#include "tests/support/numeric_compare.h"

#include <QTest>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

using marrowick::CalculateOutcome;
using marrowick::DesignMode;
using marrowick::FilterDrawing;
using marrowick::LoopDesign;
using namespace marrowick::testing;

namespace {

// These texts must match what Calculate compares against, spacing included:
// unmatchedDetectorReusesTheLastGain passes a bare "PFD", and that no longer selects a detector.
constexpr const char* kSecond = "2nd-Order Filter";
constexpr const char* kThird = "3rd-Order Filter";
constexpr const char* kExor = "EXOR: -pi/2 <--> +pi/2";
constexpr const char* kJkff = "JK-FF:  -pi <------> +pi";
constexpr const char* kPfd = "PFD:  -2pi <-----> +2pi";

/// "Box=text" pairs as the outcome's results, in the order they are written.
QStringList resultList(const CalculateOutcome& outcome) {
    // The entries keep the outcome's order, so comparing two of these lists checks which boxes are
    // written, with what text, and in what sequence.
    QStringList list;
    for (const auto& entry : outcome.results)
        list << QString::fromStdString(entry.box + "=" + entry.text);
    return list;
}

/// The record's bits, NaN's too.
auto bitsOf(const LoopDesign& design) {
    // The cast compiles only while LoopDesign is trivially copyable and its size is a whole number
    // of doubles. Comparing bits rather than values lets a NaN equal the same NaN and tells 0.0
    // from -0.0, which comparing the doubles could not do.
    return std::bit_cast<std::array<std::uint64_t, sizeof(LoopDesign) / sizeof(double)>>(design);
}

// Drives Calculate from edited default requests and checks both things it produces: the outcome
// (result texts, drawing, problem) and the LoopDesign record it fills. The record outlives a call
// and can feed the next one, so most tests start from a fresh one; those that reuse or copy a
// record do so to check that carry-over. A slot ending in _data supplies the rows for the slot of
// the same name, and its columns must keep the names and types fetched there.
class SynthesisTest : public QObject {
    Q_OBJECT

private slots:
    void workedDesigns_data() {
        // Modes travel through the table as plain ints and are cast back in the test, so
        // DesignMode itself never has to be a column type.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<QString>("detector");
        QTest::addColumn<QStringList>("expected");
        const int lock = int(DesignMode::FromLockTime);
        const int band = int(DesignMode::FromBandwidth);

        // The three lock-time rows differ only in detector. The ranges span 4 pi for the PFD, 2 pi
        // for the JK-FF and pi for the EXOR, so the gains stand as 1 : 2 : 4. Text29 and Text30
        // grow with the gain (3.107, 6.215, 12.429) while Text31 shrinks with it (1.30, 0.65,
        // 0.325); the natural frequency, bandwidth and margin stay put.
        QTest::newRow("2nd order, lock time, PFD")
            << lock << kSecond << kPfd
            << QStringList{"Text13=123.82", "Text11=35.604", "Text29=3.107",
                           "Text30=15.00",  "Text31=1.30",   "Text12=45."};
        QTest::newRow("2nd order, lock time, EXOR")
            << lock << kSecond << kExor
            << QStringList{"Text13=123.82", "Text11=35.604", "Text29=12.429",
                           "Text30=60.00",  "Text31=0.325",  "Text12=45."};
        QTest::newRow("2nd order, lock time, JK-FF")
            << lock << kSecond << kJkff
            << QStringList{"Text13=123.82", "Text11=35.604", "Text29=6.215",
                           "Text30=30.00",  "Text31=0.65",   "Text12=45."};
        // With the bandwidth given, Text16, the lock time in ms, is a result in place of Text11.
        // The default loop gives -ln(1e-5 * 2 * 0.293) = 12.047, and 12.047 / (0.707 * 113546) s
        // is the 0.15 ms expected.
        QTest::newRow("2nd order, bandwidth, PFD")
            << band << kSecond << kPfd
            << QStringList{"Text13=113.546", "Text16=0.15",  "Text29=3.695",
                           "Text30=17.837",  "Text31=1.192", "Text12=45."};
        // Text13 equals the second-order row's, because the natural frequency comes from lock
        // time, damping and frequency error before the filter order matters. The bandwidth does
        // depend on the order: 36.709 against 35.604.
        QTest::newRow("3rd order, lock time, PFD")
            << lock << kThird << kPfd
            << QStringList{"Text13=123.82", "Text11=36.709", "Text3=2.077", "Text4=19.31",
                           "Text5=1.085",   "Text6=2.171",   "Text7=0.938", "Text12=42.2"};
        QTest::newRow("3rd order, bandwidth, PFD")
            << band << kThird << kPfd
            << QStringList{"Text13=110.128", "Text16=0.155", "Text3=2.626", "Text4=24.41",
                           "Text5=0.965",    "Text6=1.931",  "Text7=1.185", "Text12=42.2"};
    }
    void workedDesigns() {
        QFETCH(int, mode);
        QFETCH(QString, filterOrder);
        QFETCH(QString, detector);
        QFETCH(QStringList, expected);

        auto request = DefaultRequest(DesignMode(mode), qPrintable(filterOrder));
        request.detectorType = detector.toStdString();
        LoopDesign design;
        const auto outcome = marrowick::Calculate(request, design);
        QVERIFY(!outcome.problem);
        QVERIFY(outcome.plotsEnabled);
        QCOMPARE(outcome.drawing,
                 filterOrder == kSecond ? FilterDrawing::SecondOrder : FilterDrawing::ThirdOrder);
        // Results are compared as text, so a changed number format fails as surely as a changed
        // value: the margin has to read "45." with its trailing point.
        QCOMPARE(resultList(outcome), expected);
    }

    void secondOrderFields() {
        LoopDesign design;
        marrowick::Calculate(DefaultRequest(), design);
        QCOMPARE(design.DivideRatio, 2500.0);
        QCOMPARE(design.FreqStep, 1e8);
        // 3.97886e-4 is 0.005 / (4 pi), 4 pi being the span of the PFD's range from -2 pi to +2
        // pi.
        MARROWICK_COMPARE_CLOSE(design.DetectorGain, 3.97886e-4, 1e-5);
        // Traced from the default 0.13762 ms: 12.04736 / (0.707 * 1.3762e-4) = 123820 rad/s.
        MARROWICK_COMPARE_CLOSE(design.NaturalFreq, 123820.04, 1e-7);
        // The zero lies 2 zeta + 1 below the natural frequency and the pole as far above.
        MARROWICK_COMPARE_CLOSE(design.NaturalFreq * design.SecondT2, 2.414, 1e-12);
        MARROWICK_COMPARE_CLOSE(design.NaturalFreq * design.SecondT1, 1 / 2.414, 1e-12);
        // The displayed texts agree with this: 1.30 * 15.00 = 19.5, and T2 = 2.414 / 123820.04 =
        // 19.5e-6 s.
        MARROWICK_COMPARE_CLOSE(design.SecondR2 * design.SecondC2, design.SecondT2, 1e-12);
    }

    void thirdOrderFields() {
        LoopDesign design;
        marrowick::Calculate(DefaultRequest(DesignMode::FromLockTime, kThird), design);
        MARROWICK_COMPARE_CLOSE(design.NaturalFreq, 123820.04, 1e-7);
        // With a = 2 zeta + 1 = 2.414, the ratio is a + 2 sqrt(a) = 2.414 + 3.10741 = 5.52141, the
        // value that makes ThirdT1 and ThirdT3 below equal.
        MARROWICK_COMPARE_CLOSE(design.PoleRatio, 5.52141, 1e-5);
        MARROWICK_COMPARE_CLOSE(design.ThirdT1, 2.03549e-6, 1e-5);
        MARROWICK_COMPARE_CLOSE(design.ThirdT3, 2.03549e-6, 1e-5);
        MARROWICK_COMPARE_CLOSE(design.ThirdT2, 2.09587e-5, 1e-5);
        MARROWICK_COMPARE_CLOSE(design.ThirdR3, 2 * design.ThirdR2, 1e-15);
        MARROWICK_COMPARE_CLOSE(design.ThirdR2 * design.ThirdC2, design.ThirdT2, 1e-12);
        MARROWICK_COMPARE_CLOSE(design.ThirdR3 * design.ThirdC3, design.ThirdT3, 1e-12);
        // Both filter poles sit at minus the pole frequency, so their sum is minus twice that
        // frequency.
        MARROWICK_COMPARE_CLOSE(design.ThirdPoleSum, -2 * design.ThirdPoleFreq, 1e-15);
    }

    // Worked by hand for zeta = 0.5 with pi = 3.1416, so that every other value of pi, or any
    // change to a formula's constants, fails: 4 zeta^2 + 8 zeta + 3 = 8; a 1 kHz error after a
    // 100 MHz jump in 0.1 ms gives wn = -ln(1e-5) / (0.5 * 1e-4) = 230258.5093 rad/s.
    void loopToTheLastDigits_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<double>("naturalFreq");
        QTest::addColumn<double>("bandwidth");
        const int lock = int(DesignMode::FromLockTime);
        // Half damping makes 2 * (1 - zeta) equal 1, so the logarithm's argument is just error
        // over jump, 1e3 / 1e8 = 1e-5. Text16 is the lock time in ms.
        const QStringList zetaHalf{"Text15=0.5", "Text16=0.1"};
        // B = wn / (2 pi) * 8^(1/4).
        QTest::newRow("2nd order, lock time given")
            << lock << kSecond << zetaHalf << 230258.509299404568 << 61632.1476481835357;
        // wn = B * 2 pi / 8^(1/4).
        QTest::newRow("2nd order, bandwidth given")
            << int(DesignMode::FromBandwidth) << kSecond << QStringList{"Text15=0.5", "Text11=10"}
            << 37360.1307249254850 << 10e3;
        // b = 2 + sqrt(8), k = 2 b + 1: B = wn / (2 pi) * 7.699747468305833^(1/4).
        QTest::newRow("3rd order, lock time given")
            << lock << kThird << zetaHalf << 230258.509299404568 << 61045.5379475815078;
    }
    void loopToTheLastDigits() {
        QFETCH(int, mode);
        QFETCH(QString, filterOrder);
        QFETCH(QStringList, edits);
        QFETCH(double, naturalFreq);
        QFETCH(double, bandwidth);
        LoopDesign design;
        const auto outcome = marrowick::Calculate(
            WithEdits(DefaultRequest(DesignMode(mode), qPrintable(filterOrder)), edits), design);
        QVERIFY(!outcome.problem);
        // The tolerance is what pins the constants: 3.14159265 in place of 3.1416 would move a
        // result that uses pi by about 2.3e-6 of its value, far beyond 1e-12.
        MARROWICK_COMPARE_CLOSE(design.NaturalFreq, naturalFreq, 1e-12);
        MARROWICK_COMPARE_CLOSE(design.Bandwidth3dB, bandwidth, 1e-12);
    }

    void thirdOrderTimeConstantsMatch_data() {
        QTest::addColumn<double>("zeta");
        QTest::newRow("0.1") << 0.1;
        QTest::newRow("0.5") << 0.5;
        QTest::newRow("0.99") << 0.99;
    }
    void thirdOrderTimeConstantsMatch() {
        // b is chosen so that both poles of the filter coincide, for every damping factor.
        QFETCH(double, zeta);
        const double b = marrowick::PoleRatioFor(zeta);
        // This is the condition for a quadratic's two roots to coincide, a zero discriminant. For
        // zeta = 0.5, b = 2 + sqrt(8) = 4.8284, and both sides come to 46.627: 6.8284 squared, and
        // 4 * 2 * 5.8284.
        MARROWICK_COMPARE_CLOSE(std::pow(2 * zeta + b + 1, 2), 4 * (2 * zeta + 1) * (b + 1), 1e-14);
    }

    void phaseMarginDependsOnDampingAlone_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("margin");
        // The second-order margin is 2 atan(2 zeta + 1) - 90 degrees, from a zero and a pole
        // equally far from the crossover: 2 * 63.435 - 90 = 36.87. The natural frequency cancels,
        // which is why the "other loop" rows expect the same text.
        QTest::newRow("2nd, zeta 0.5") << kSecond << QStringList{"Text15=0.5"} << "36.9";
        QTest::newRow("2nd, zeta 0.5, other loop")
            << kSecond << QStringList{"Text15=0.5", "Text16=2", "Text10=30", "Text1=100"} << "36.9";
        QTest::newRow("2nd, zeta 0.99") << kSecond << QStringList{"Text15=0.99"} << "52.9";
        QTest::newRow("3rd, zeta 0.1") << kThird << QStringList{"Text15=0.1"} << "15.2";
        QTest::newRow("3rd, zeta 0.5") << kThird << QStringList{"Text15=0.5"} << "35.3";
        QTest::newRow("3rd, zeta 0.5, other loop")
            << kThird << QStringList{"Text15=0.5", "Text16=2", "Text2=200"} << "35.3";
        QTest::newRow("3rd, zeta 0.99") << kThird << QStringList{"Text15=0.99"} << "49.3";
    }
    void phaseMarginDependsOnDampingAlone() {
        QFETCH(QString, filterOrder);
        QFETCH(QStringList, edits);
        QFETCH(QString, margin);
        LoopDesign design;
        const auto outcome = marrowick::Calculate(
            WithEdits(DefaultRequest(DesignMode::FromLockTime, qPrintable(filterOrder)), edits),
            design);
        QCOMPARE(ResultFor(outcome, "Text12"), margin);
    }

    void secondOrderCapacitorRatio() {
        LoopDesign design;
        marrowick::Calculate(WithEdits(DefaultRequest(), {"Text15=0.5"}), design);
        // The ratio is (2 zeta + 1)^2 - 1, here 4 - 1 = 3. For the default damping it is 2.414^2 -
        // 1 = 4.827, as in 15.00 against 3.107 in the worked design.
        MARROWICK_COMPARE_CLOSE(design.SecondC2, 3 * design.SecondC1, 1e-15);
    }

    void modesAreInverse_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::newRow("2nd order") << kSecond;
        QTest::newRow("3rd order") << kThird;
    }
    void modesAreInverse() {
        // The bandwidth computed from a lock time gives that lock time back.
        QFETCH(QString, filterOrder);
        LoopDesign design;
        marrowick::Calculate(DefaultRequest(DesignMode::FromLockTime, qPrintable(filterOrder)),
                             design);
        const double lockTime = design.LockTime;
        auto request = DefaultRequest(DesignMode::FromBandwidth, qPrintable(filterOrder));
        // The record holds Hz and the box takes kHz. Seventeen significant digits bring a double
        // back exactly from its text; fewer could lose more than the 1e-12 allowed below.
        request.bandwidth = QString::number(design.Bandwidth3dB / 1000, 'g', 17).toStdString();
        LoopDesign inverse;
        marrowick::Calculate(request, inverse);
        MARROWICK_COMPARE_CLOSE(inverse.LockTime, lockTime, 1e-12);
    }

    void givenQuantityFailureShowsTheDrawingOnly_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<int>("drawing");
        QTest::newRow("2nd order") << kSecond << int(FilterDrawing::SecondOrder);
        QTest::newRow("3rd order") << kThird << int(FilterDrawing::ThirdOrder);
    }
    void givenQuantityFailureShowsTheDrawingOnly() {
        QFETCH(QString, filterOrder);
        QFETCH(int, drawing);
        LoopDesign design;
        const auto outcome = marrowick::Calculate(
            WithEdits(DefaultRequest(DesignMode::FromLockTime, qPrintable(filterOrder)),
                      {"Text16="}),
            design);
        QCOMPARE(int(outcome.drawing), drawing);
        QVERIFY(outcome.results.empty());
        // Qt compares doubles relative to their size, so only a true zero matches 0.0: the failed
        // lock time must leave no natural frequency or pole ratio in the fresh record.
        QCOMPARE(design.NaturalFreq, 0.0);
        QCOMPARE(design.PoleRatio, 0.0);
    }

    void unmatchedFilterOrderEndsAfterTheChain() {
        LoopDesign design;
        const auto outcome =
            marrowick::Calculate(WithEdits(DefaultRequest(), {"Combo1=4th-Order Filter"}), design);
        QVERIFY(outcome.plotsEnabled);
        QVERIFY(!outcome.problem);
        QVERIFY(outcome.results.empty());
        QCOMPARE(outcome.drawing, FilterDrawing::Unchanged);
        // Not even the divide ratio is computed for an unknown order, although the plots are
        // enabled and no problem is reported.
        QCOMPARE(design.DivideRatio, 0.0);
    }

    void unmatchedDetectorReusesTheLastGain() {
        LoopDesign design;
        // This first run is what leaves a gain in the record. On a fresh record an unmatched
        // detector means zero gain and no filter, as valuesWithoutAFilter shows.
        marrowick::Calculate(DefaultRequest(), design);
        const auto outcome =
            marrowick::Calculate(WithEdits(DefaultRequest(), {"Combo2=PFD"}), design);
        QCOMPARE(ResultFor(outcome, "Text29"), QString("3.107"));
        MARROWICK_COMPARE_CLOSE(design.DetectorGain, 3.97886e-4, 1e-5);
    }

    void valuesWithoutAFilter_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<QStringList>("edits");
        // No detector matched yet: the gain is zero and so are the capacitors.
        QTest::newRow("2nd, no detector") << kSecond << QStringList{"Combo2=none"};
        QTest::newRow("3rd, no detector") << kThird << QStringList{"Combo2=none"};
        // (1e8 / 1e8) * 2 * (1 - 0.5) = 1: the natural frequency is zero.
        QTest::newRow("2nd, zero natural frequency")
            << kSecond << QStringList{"Text15=0.5", "Text14=100000000"};
        QTest::newRow("3rd, zero natural frequency")
            << kThird << QStringList{"Text15=0.5", "Text14=100000000"};
        // 1e306 is still a finite double, so the text reads as a number and the overflow only
        // arises in the arithmetic that follows.
        QTest::newRow("overflowing reference") << kSecond << QStringList{"Text2=1e306"};
    }
    void valuesWithoutAFilter() {
        QFETCH(QString, filterOrder);
        QFETCH(QStringList, edits);
        LoopDesign design;
        const auto outcome = marrowick::Calculate(
            WithEdits(DefaultRequest(DesignMode::FromLockTime, qPrintable(filterOrder)), edits),
            design);
        QVERIFY(outcome.problem.has_value());
        // The empty box name means the problem belongs to the values together and not to one
        // input.
        QCOMPARE(outcome.problem->box, std::string());
        QCOMPARE(outcome.problem->message, std::string("These Values Give No Filter!"));
        QVERIFY(outcome.plotsEnabled);
        QVERIFY(outcome.results.empty());
        // The record keeps what was computed.
        QCOMPARE(design.FreqStep, 1e8);
        QVERIFY(design.LockTime > 0);
    }

    void redesignIsSynthesisWithoutTexts_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("edits");
        for (const char* order : {kSecond, kThird}) {
            // Wrapping kSecond in a string_view compares the characters; two const char pointers
            // would compare addresses.
            const QString name = order == std::string_view(kSecond) ? "2nd" : "3rd";
            for (const int mode : {int(DesignMode::FromLockTime), int(DesignMode::FromBandwidth)})
                QTest::addRow("%s, %s", qPrintable(name),
                              mode == int(DesignMode::FromLockTime) ? "lock time" : "bandwidth")
                    << order << mode << QStringList{};
            QTest::addRow("%s, EXOR, damping 0.3", qPrintable(name))
                << order << int(DesignMode::FromLockTime)
                << QStringList{"Combo2=" + QString(kExor), "Text15=0.3"};
            QTest::addRow("%s, no detector", qPrintable(name))
                << order << int(DesignMode::FromLockTime) << QStringList{"Combo2=none"};
            QTest::addRow("%s, zero natural frequency", qPrintable(name))
                << order << int(DesignMode::FromLockTime)
                << QStringList{"Text15=0.5", "Text14=100000000"};
        }
        QTest::newRow("overflowing reference")
            << QString(kSecond) << int(DesignMode::FromLockTime) << QStringList{"Text2=1e306"};
    }
    void redesignIsSynthesisWithoutTexts() {
        // The bandwidth sweep's redesign leaves the record as the synthesis does, to the bit,
        // and refuses the same designs.
        QFETCH(QString, filterOrder);
        QFETCH(int, mode);
        QFETCH(QStringList, edits);
        const auto request =
            WithEdits(DefaultRequest(DesignMode(mode), qPrintable(filterOrder)), edits);
        LoopDesign prepared;
        marrowick::Calculate(request, prepared);
        // Both quantities are scaled because the mode decides which one is the input. The other is
        // recomputed from it, so its scaled value must not survive in a finite design.
        prepared.Bandwidth3dB *= 1.7; // what the sweep changes: the formulas must run again
        prepared.LockTime *= 1.7;
        // Both copies start from the same record because the functions update it in place and may
        // keep old fields, such as the gain of an unmatched detector.
        LoopDesign synthesized = prepared, redesigned = prepared;
        const bool third = filterOrder == kThird;
        const auto outcome = third ? marrowick::SynthesizeThirdOrder(
                                         DesignMode(mode), request.detectorType, synthesized)
                                   : marrowick::SynthesizeSecondOrder(
                                         DesignMode(mode), request.detectorType, synthesized);
        const bool finite =
            third
                ? marrowick::RedesignThirdOrder(DesignMode(mode), request.detectorType, redesigned)
                : marrowick::RedesignSecondOrder(DesignMode(mode), request.detectorType,
                                                 redesigned);
        QCOMPARE(finite, outcome.finite);
        // Refused designs can hold infinities or NaN, so the records are compared by bits.
        QVERIFY(bitsOf(synthesized) == bitsOf(redesigned));
        // A refused design is exempt because running it again may change nothing: a natural
        // frequency of zero stays zero however the lock time is scaled.
        if (outcome.finite) // the formulas did run again
            QVERIFY(bitsOf(synthesized) != bitsOf(prepared));
    }

    void negativeNaturalFrequencyIsShownWithItsSigns() {
        // A logarithm argument above 1: (2e8 / 1e8) * 2 * 0.293 > 1.
        LoopDesign design;
        const auto outcome =
            marrowick::Calculate(WithEdits(DefaultRequest(), {"Text14=200000000"}), design);
        // The argument is 1.172 and its logarithm +0.1587, so the natural frequency is about
        // -0.1587 / 9.73e-5 = -1631 rad/s. That is finite, and only non-finite results count as
        // giving no filter.
        QVERIFY(!outcome.problem);
        QVERIFY(design.NaturalFreq < 0);
        QVERIFY(ResultFor(outcome, "Text13").startsWith('-'));
        QVERIFY(ResultFor(outcome, "Text11").startsWith('-'));
    }
};

} // namespace

// SynthesisTest has internal linkage, so other source files can obtain it only through this
// function. The caller owns the returned object.
std::unique_ptr<QObject> marrowick::testing::MakeSynthesisTest() {
    return std::make_unique<SynthesisTest>();
}

#include "test_synthesis.moc"
