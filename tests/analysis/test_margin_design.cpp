// The filter designed from crossover and phase margin: re-analysed, the real network crosses
// 0 dB where asked with the margin asked; its coefficients are those of the time constants; the
// second order against its closed form; gamma = 1 puts the margin's peak at the crossover; the
// fourth-order network's transfer against one worked by hand; the refusals; an asked spur
// attenuation met at f_PFD by the network as built; locked parts kept.
#include "analysis/analysis_inputs.h"
#include "analysis/loop_network.h"
#include "analysis/margin_design.h"
#include "analysis/network_analysis.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

Q_DECLARE_METATYPE(marrowick::analysis::MarginInputs)

namespace marrowick::analysis {

namespace {

constexpr double kPi = std::numbers::pi;

/// The window's default loop: Icp 2.5 mA, Kvco 115 MHz/V, N 2500.
const LoopGains kGains{2.5e-3 / (2 * kPi), 115e6, 2500};

MarginDesign designed(const MarginInputs& inputs, const LoopGains& gains = kGains) {
    auto result = DesignByMargin(inputs, gains);
    if (const auto* problem = std::get_if<std::string>(&result))
        qFatal("refused: %s", problem->c_str());
    return std::get<MarginDesign>(result);
}

/// The detector frequency the attenuation is asked at.
constexpr double kDetectorHz = 1e6;

MarginDesign designedAt(const MarginInputs& inputs, double detectorHz) {
    auto result = DesignByMargin(inputs, kGains, detectorHz);
    if (const auto* problem = std::get_if<std::string>(&result))
        qFatal("refused: %s", problem->c_str());
    return std::get<MarginDesign>(result);
}

/// The phase margin of the parts' real network at `hz`.
double marginAt(const FilterParts& parts, double hz) {
    return 180 + std::arg(OpenLoopGain(parts, kGains, 2 * kPi * hz)) * 180 / kPi;
}

class MarginDesignTest : public QObject {
    Q_OBJECT

private slots:
    void reanalysesToTheCrossoverAndMarginAsked_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("crossoverHz");
        QTest::addColumn<double>("marginDeg");
        QTest::addColumn<double>("gamma");
        for (const int order : {2, 3, 4})
            for (const double margin : {30.0, 45.0, 60.0})
                for (const double gamma : {1.0, 1.024, 1.5}) {
                    const QByteArray name = "order " + QByteArray::number(order) + ", " +
                                            QByteArray::number(margin) + " deg, gamma " +
                                            QByteArray::number(gamma);
                    QTest::newRow(name.constData()) << order << 20e3 << margin << gamma;
                }
        QTest::newRow("third order, slow loop") << 3 << 300.0 << 50.0 << 1.024;
        QTest::newRow("fourth order, fast loop") << 4 << 300e3 << 40.0 << 1.024;
    }

    void reanalysesToTheCrossoverAndMarginAsked() {
        QFETCH(int, order);
        QFETCH(double, crossoverHz);
        QFETCH(double, marginDeg);
        QFETCH(double, gamma);
        const MarginDesign design =
            designed({crossoverHz, marginDeg, gamma, 0.6, 0.4, order, {}, {}});
        QCOMPARE(design.parts.order(), order);
        const auto loop = AnalyseLoop(design.parts, kGains);
        QVERIFY(loop);
        QVERIFY2(std::fabs(loop->crossoverHz / crossoverHz - 1) < 1e-9,
                 qPrintable(QString::number(loop->crossoverHz, 'g', 17)));
        QVERIFY2(std::fabs(loop->phaseMarginDeg - marginDeg) < 1e-6,
                 qPrintable(QString::number(loop->phaseMarginDeg, 'g', 17)));
        QCOMPARE(loop->crossings, 1);
    }

    void partsMeetTheCoefficients_data() {
        QTest::addColumn<int>("order");
        QTest::newRow("second") << 2;
        QTest::newRow("third") << 3;
        QTest::newRow("fourth") << 4;
    }

    void partsMeetTheCoefficients() {
        QFETCH(int, order);
        const MarginDesign design = designed({10e3, 50, 1.024, 0.6, 0.4, order, {}, {}});
        const MarginTimeConstants& k = design.constants;
        // Z(s) = N(s) / D(s) = (1 + s T2) / (s (A0 + A1 s + A2 s^2 + A3 s^3)).
        const Rational z = Transimpedance(LadderOf(design.parts));
        const double n0 = z.num[0];
        QVERIFY(std::fabs(z.num[1] / n0 / k.t2 - 1) < 1e-12);
        QCOMPARE(z.den[0], 0.0);
        const double a[] = {k.a0, k.a1, k.a2, k.a3};
        for (int i = 0; i < order; ++i)
            QVERIFY2(std::fabs(z.den[i + 1] / n0 / a[i] - 1) < 1e-10,
                     qPrintable(QStringLiteral("A%1: %2 against %3")
                                    .arg(i)
                                    .arg(z.den[i + 1] / n0, 0, 'g', 17)
                                    .arg(a[i], 0, 'g', 17)));
        QCOMPARE(z.den.degree(), order);
    }

    void secondOrderIsItsClosedForm() {
        // gamma = 1: T1 = (sec phi - tan phi) / wc, T2 = 1 / (wc^2 T1), and |G(j wc)| = 1.
        const double fc = 25e3, phi = 55 * kPi / 180, wc = 2 * kPi * fc;
        const double t1 = (1 / std::cos(phi) - std::tan(phi)) / wc;
        const double t2 = 1 / (wc * wc * t1);
        const double forward = kGains.detectorGain * 2 * kPi * kGains.vcoGain / kGains.divideRatio;
        const double a0 =
            forward / (wc * wc) * std::sqrt((1 + wc * wc * t2 * t2) / (1 + wc * wc * t1 * t1));
        const double c1 = a0 * t1 / t2;
        const FilterParts parts = designed({fc, 55, 1, 0.6, 0.4, 2, {}, {}}).parts;
        QVERIFY(std::fabs(parts.c1 / c1 - 1) < 1e-12);
        QVERIFY(std::fabs(parts.c2 / (a0 - c1) - 1) < 1e-12);
        QVERIFY(std::fabs(parts.r2 / (t2 / (a0 - c1)) - 1) < 1e-12);
        QVERIFY(!parts.thirdOrder && !parts.fourthOrder);
    }

    void gammaOnePutsTheLargestMarginAtTheCrossover_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("within");
        QTest::newRow("second: exactly") << 2 << 1e-9;
        QTest::newRow("third: within 0.1 degree") << 3 << 0.1;
        QTest::newRow("fourth: within 0.1 degree") << 4 << 0.1;
    }

    void gammaOnePutsTheLargestMarginAtTheCrossover() {
        QFETCH(int, order);
        QFETCH(double, within);
        const double fc = 20e3;
        const FilterParts parts = designed({fc, 50, 1, 0.6, 0.4, order, {}, {}}).parts;
        double largest = -360;
        double where = 0;
        for (int i = -2000; i <= 2000; ++i) {
            const double hz = fc * std::pow(10.0, i / 4000.0);
            if (const double margin = marginAt(parts, hz); margin > largest) {
                largest = margin;
                where = hz;
            }
        }
        QVERIFY2(largest - marginAt(parts, fc) <= within,
                 qPrintable(QStringLiteral("largest %1 deg at %2 Hz, %3 deg at fc")
                                .arg(largest, 0, 'g', 12)
                                .arg(where)
                                .arg(marginAt(parts, fc), 0, 'g', 12)));
        if (order == 2) // the peak itself sits at fc, to the grid's step
            QVERIFY(std::fabs(where / fc - 1) < 1e-3);
    }

    void fourthOrderNetworkAgainstTheHandWorkedValue() {
        // Every part 1 (farad or ohm) at 1 rad/s: C3 beside R4-C4 is 0.2 - 0.6j, the pump's node
        // 1 / (7/6 + 11j/6), the dividers (1 - j)/3 and (1 - j)/2: Z = (-11 - 7j) / 85.
        FilterParts parts;
        parts.thirdOrder = parts.fourthOrder = true;
        parts.c1 = parts.c2 = parts.r2 = parts.r3 = parts.c3 = parts.r4 = parts.c4 = 1;
        const std::complex<double> expected(-11.0 / 85, -7.0 / 85);
        QVERIFY(std::abs(FilterTransimpedance(parts, 1) - expected) < 1e-15);
        const Rational ladder = Transimpedance(LadderOf(parts));
        QVERIFY(std::abs(ladder({0, 1}) - expected) < 1e-15);
    }

    void checksTheLoopItDesigned_data() {
        QTest::addColumn<MarginInputs>("inputs");
        QTest::addColumn<bool>("refused");
        QTest::newRow("second order, gamma 1.024")
            << MarginInputs{20e3, 50, 1.024, 0.6, 0.4, 2, {}, {}} << false;
        QTest::newRow("third order, gamma 0.5, T31 0.3")
            << MarginInputs{20e3, 45, 0.5, 0.3, 0.4, 3, {}, {}} << false;
        QTest::newRow("fourth order, gamma 1.5")
            << MarginInputs{20e3, 50, 1.5, 0.6, 0.4, 4, {}, {}} << false;
        // C1 vanishes beside C2 and the loop is still the one asked for: the check judges the
        // loop, not how far the input is from 1.
        QTest::newRow("second order, gamma 1e-20")
            << MarginInputs{20e3, 50, 1e-20, 0.6, 0.4, 2, {}, {}} << false;
        QTest::newRow("third order, gamma 1e-15: 32 degrees")
            << MarginInputs{20e3, 50, 1e-15, 0.6, 0.4, 3, {}, {}} << true;
        QTest::newRow("third order, gamma 1e-20: no margin")
            << MarginInputs{20e3, 50, 1e-20, 0.6, 0.4, 3, {}, {}} << true;
        QTest::newRow("second order, gamma 1e-100: no crossover")
            << MarginInputs{20e3, 50, 1e-100, 0.6, 0.4, 2, {}, {}} << true;
        QTest::newRow("second order, gamma 1e-300")
            << MarginInputs{20e3, 50, 1e-300, 0.6, 0.4, 2, {}, {}} << true;
        QTest::newRow("third order, T31 1e-150")
            << MarginInputs{20e3, 50, 1.024, 1e-150, 0.4, 3, {}, {}} << true;
    }

    void checksTheLoopItDesigned() {
        QFETCH(MarginInputs, inputs);
        QFETCH(bool, refused);
        const auto result = DesignByMargin(inputs, kGains);
        if (refused) {
            const auto* problem = std::get_if<std::string>(&result);
            QVERIFY(problem);
            QVERIFY2(problem->find("is not the loop asked for") != std::string::npos &&
                         problem->find("nearer to 1.") != std::string::npos,
                     problem->c_str());
            return;
        }
        const auto* design = std::get_if<MarginDesign>(&result);
        if (!design)
            QFAIL(std::get<std::string>(result).c_str());
        const auto loop = AnalyseLoop(design->parts, kGains);
        QVERIFY(loop);
        QVERIFY(std::fabs(loop->crossoverHz / inputs.crossoverHz - 1) <= 1e-6);
        QVERIFY(std::fabs(loop->phaseMarginDeg - inputs.phaseMarginDeg) <= 1e-6);
    }

    void refusesWhatNoFilterMeets_data() {
        QTest::addColumn<MarginInputs>("inputs");
        QTest::addColumn<bool>("noGains");
        QTest::addColumn<QString>("names");
        QTest::newRow("no crossover")
            << MarginInputs{0, 45, 1.024, 0.6, 0.4, 3, {}, {}} << false << "crossover frequency";
        QTest::newRow("no margin")
            << MarginInputs{10e3, 0, 1.024, 0.6, 0.4, 3, {}, {}} << false << "phase margin";
        QTest::newRow("margin of 90")
            << MarginInputs{10e3, 90, 1.024, 0.6, 0.4, 2, {}, {}} << false << "phase margin";
        QTest::newRow("gamma 0") << MarginInputs{10e3, 45, 0, 0.6, 0.4, 3, {}, {}} << false
                                 << "Gamma";
        QTest::newRow("T31 0") << MarginInputs{10e3, 45, 1.024, 0, 0.4, 3, {}, {}} << false
                               << "T31";
        QTest::newRow("T43 negative")
            << MarginInputs{10e3, 45, 1.024, 0.6, -0.4, 4, {}, {}} << false << "T43";
        QTest::newRow("fifth order")
            << MarginInputs{10e3, 45, 1.024, 0.6, 0.4, 5, {}, {}} << false << "order";
        QTest::newRow("no gains") << MarginInputs{10e3, 45, 1.024, 0.6, 0.4, 3, {}, {}} << true
                                  << "gains";
        QTest::newRow("margin too large for the pole ratios")
            << MarginInputs{10e3, 85, 1.024, 0.9, 0.9, 4, {}, {}} << false
            << "lower the phase margin";
    }

    void refusesWhatNoFilterMeets() {
        QFETCH(MarginInputs, inputs);
        QFETCH(bool, noGains);
        QFETCH(QString, names);
        const LoopGains gains = noGains ? LoopGains{} : kGains;
        const auto problem = MarginProblem(inputs, gains);
        QVERIFY(problem);
        QVERIFY2(QString::fromStdString(*problem).contains(names), problem->c_str());
        QVERIFY(std::holds_alternative<std::string>(DesignByMargin(inputs, gains)));
    }

    void asksAttenuationIsMetAtTheDetectorFrequency_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("attenuationDb");
        for (const double db : {3.0, 6.0, 10.0})
            QTest::newRow(qPrintable(QStringLiteral("third, %1 dB").arg(db))) << 3 << db;
        for (const double db : {3.0, 10.0, 20.0})
            QTest::newRow(qPrintable(QStringLiteral("fourth, %1 dB").arg(db))) << 4 << db;
    }

    void asksAttenuationIsMetAtTheDetectorFrequency() {
        QFETCH(int, order);
        QFETCH(double, attenuationDb);
        MarginInputs asked{20e3, 50, 1.024, 0.6, 0.4, order, attenuationDb, {}};
        const MarginDesign design = designedAt(asked, kDetectorHz);
        const MarginDesign second = designed({20e3, 50, 1.024, 0.6, 0.4, 2, {}, {}});
        // Both networks as built, at f_PFD.
        const double w = 2 * kPi * kDetectorHz;
        const double got = 20 * std::log10(std::abs(FilterTransimpedance(second.parts, w)) /
                                           std::abs(FilterTransimpedance(design.parts, w)));
        QVERIFY2(std::fabs(got - attenuationDb) < 0.1, qPrintable(QString::number(got)));
        QCOMPARE(design.parts.order(), order);
        QVERIFY(design.inputs.t31 != asked.t31);
    }

    void fastFourthOrderCarriesNoSubPicofaradCapacitor() {
        // 100 kHz at 50 degrees once gave C4 = 894 fF beside R4 = 276 k.
        const FilterParts p = designed({100e3, 50, 1.024, 0.6, 0.4, 4, {}, {}}).parts;
        QVERIFY2(std::min({p.c1, p.c2, p.c3, p.c4}) >= 1e-12, qPrintable(QString::number(p.c4)));
    }

    void lockedPartIsKeptWithTheCrossoverAndMargin_data() {
        QTest::addColumn<MarginInputs>("inputs");
        QTest::addColumn<QString>("part");
        QTest::addColumn<double>("scale"); ///< the lock against the unlocked design's value
        const MarginInputs second{20e3, 50, 1.024, 0.6, 0.4, 2, {}, {}};
        MarginInputs third = second, fourth = second, attenuated = second;
        third.order = 3;
        fourth.order = 4;
        attenuated.order = 3;
        attenuated.spurAttenuationDb = 10;
        QTest::newRow("second, C1") << second << "C1" << 1.3;
        QTest::newRow("second, R2") << second << "R2" << 0.8;
        QTest::newRow("third, R3") << third << "R3" << 1.2;
        QTest::newRow("third, C2") << third << "C2" << 0.95;
        QTest::newRow("third with attenuation, C1") << attenuated << "C1" << 1.1;
        QTest::newRow("fourth, C1 (a free part)") << fourth << "C1" << 1.2;
        QTest::newRow("fourth, C4") << fourth << "C4" << 1.3;
    }

    void lockedPartIsKeptWithTheCrossoverAndMargin() {
        QFETCH(MarginInputs, inputs);
        QFETCH(QString, part);
        QFETCH(double, scale);
        const std::string name = part.toStdString();
        const double value = PartValue(designedAt(inputs, kDetectorHz).parts, name) * scale;
        inputs.lockedParts = {{name, value}};
        const MarginDesign design = designedAt(inputs, kDetectorHz);
        QVERIFY2(std::fabs(PartValue(design.parts, name) / value - 1) <= 1e-9,
                 qPrintable(QString::number(PartValue(design.parts, name), 'g', 17)));
        const auto loop = AnalyseLoop(design.parts, kGains);
        QVERIFY(loop);
        QVERIFY(std::fabs(loop->crossoverHz / inputs.crossoverHz - 1) <= 1e-6);
        QVERIFY(std::fabs(loop->phaseMarginDeg - inputs.phaseMarginDeg) <= 1e-6);
    }

    void refusesLocksAndAttenuationsNoFilterMeets_data() {
        QTest::addColumn<MarginInputs>("inputs");
        QTest::addColumn<double>("detectorHz");
        QTest::addColumn<QString>("names");
        const MarginInputs third{20e3, 50, 1.024, 0.6, 0.4, 3, {}, {}};
        MarginInputs tiny = third, absent = third, twice = third, loud = third, blind = third;
        tiny.lockedParts = {{"R2", 1e-3}};
        absent.lockedParts = {{"C4", 1e-9}};
        twice.lockedParts = {{"C1", 1e-9}, {"C2", 1e-8}};
        loud.spurAttenuationDb = 60;
        blind.spurAttenuationDb = 10;
        QTest::newRow("R2 at 1 mOhm") << tiny << kDetectorHz << "unlock R2";
        QTest::newRow("C4 of a third order") << absent << kDetectorHz << "no part C4";
        QTest::newRow("two parts solved") << twice << kDetectorHz << "unlock all but one";
        QTest::newRow("60 dB") << loud << kDetectorHz << "lower the attenuation";
        QTest::newRow("no f_PFD") << blind << 0.0 << "reference frequency";
    }

    void refusesLocksAndAttenuationsNoFilterMeets() {
        QFETCH(MarginInputs, inputs);
        QFETCH(double, detectorHz);
        QFETCH(QString, names);
        const auto problem = MarginProblem(inputs, kGains, detectorHz);
        QVERIFY(problem);
        QVERIFY2(QString::fromStdString(*problem).contains(names), problem->c_str());
    }
};

} // namespace

} // namespace marrowick::analysis

QTEST_APPLESS_MAIN(marrowick::analysis::MarginDesignTest)
#include "test_margin_design.moc"
