// The loop's phase noise: each source's path to the output against a hand-derived case, the
// integral against the closed form of a power-law profile, the reference spurs' pump harmonics
// against a hand computation, and the bandwidth of least jitter.
#include "analysis/bandwidth_sweep.h"
#include "analysis/loop_network.h"
#include "analysis/phase_noise.h"
#include "analysis/reference_spurs.h"
#include "analysis/resistor_noise.h"
#include "charts/noise_charts.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "tests/support/design_fixture.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>

using namespace marrowick;
using namespace marrowick::analysis;
using namespace marrowick::charts;
using cd = std::complex<double>;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

struct Designed {
    LoopDesign design;
    bool thirdOrder = false;
    FilterParts parts;
};

Designed designed(bool thirdOrder) {
    Designed d;
    d.thirdOrder = thirdOrder;
    Calculate(testing::DefaultRequest(DesignMode::FromLockTime, thirdOrder
                                                                    ? kThirdOrderFilter.data()
                                                                    : kSecondOrderFilter.data()),
              d.design);
    d.parts = thirdOrder ? ThirdOrderParts(d.design) : SecondOrderParts(d.design);
    return d;
}

cd parallel(cd a, cd b) {
    return a * b / (a + b);
}

/// V_vco / e for a noise voltage in series with `resistor`, worked out by voltage division with
/// the pump's node open: the network as a hand would reduce it.
cd handTransfer(const FilterParts& p, const QString& resistor, double omega) {
    const cd s(0, omega);
    const cd c1 = 1.0 / (s * p.c1), c2 = 1.0 / (s * p.c2), c3 = 1.0 / (s * p.c3);
    if (!p.thirdOrder) // e, R2 and C2 in series across C1
        return c1 / (c1 + p.r2 + c2);
    const cd rest = p.r3 + c3; // R3 to C3, seen from the pump's node
    if (resistor == "R2") {
        const cd node = parallel(c1, rest);
        return node / (node + p.r2 + c2) * (c3 / rest);
    }
    const cd pumpSide = parallel(c1, p.r2 + c2); // e, R3 and C3 in series across it
    return c3 / (pumpSide + p.r3 + c3);
}

const NoiseContribution& contribution(const NoiseAnalysis& noise, NoiseSource source) {
    for (const NoiseContribution& part : noise.contributions)
        if (part.source == source)
            return part;
    qFatal("no such contribution");
}

std::size_t offsetIndex(const NoiseAnalysis& noise, double f) {
    const auto at = std::lower_bound(noise.offsetsHz.begin(), noise.offsetsHz.end(), f * 0.9999);
    return std::size_t(at - noise.offsetsHz.begin());
}

NoiseInputs flatInputs() {
    NoiseInputs inputs;
    inputs.reference = {{1, -150}};
    inputs.vco = {{1, -100}};
    return inputs;
}

class PhaseNoiseTest : public QObject {
    Q_OBJECT

private slots:
    void resistorTransferIsTheNetworks_data() {
        QTest::addColumn<bool>("thirdOrder");
        QTest::addColumn<QString>("resistor");
        QTest::newRow("second order, R2") << false << "R2";
        QTest::newRow("third order, R2") << true << "R2";
        QTest::newRow("third order, R3") << true << "R3";
    }

    void resistorTransferIsTheNetworks() {
        QFETCH(bool, thirdOrder);
        QFETCH(QString, resistor);
        const Designed d = designed(thirdOrder);
        const LadderNoiseTransfers transfers = LadderNoiseTransfersOf(LadderOf(d.parts));
        QCOMPARE(transfers.resistors.size(), std::size_t(thirdOrder ? 2 : 1));
        const ResistorTransfer& r = transfers.resistors[resistor == "R2" ? 0 : 1];
        QCOMPARE(QString::fromStdString(r.name), resistor);
        const Rational z = Transimpedance(LadderOf(d.parts));
        for (const double f : {10.0, 3e3, 40e3, 1e6, 30e6}) {
            const cd s(0, kTwoPi * f);
            const cd got = r.num(s) / transfers.den(s);
            const cd want = handTransfer(d.parts, resistor, kTwoPi * f);
            QVERIFY2(std::abs(got - want) <= 1e-12 * std::abs(want),
                     qPrintable(QString::number(f)));
            // The same walk gives the pump's transimpedance.
            const cd zHere = transfers.transimpedanceNum(s) / transfers.den(s);
            QVERIFY(std::abs(zHere - z(s)) <= 1e-12 * std::abs(z(s)));
        }
    }

    void resistorNoiseReachesTheOutputThroughTheVcoAndLoop() {
        // The second order in closed form: S_phi = 4 k T R2 |C2 / (C1 + C2 + s R2 C1 C2)|^2
        // (2 pi Kvco / w)^2 / |1 + G|^2, half of it in each sideband.
        const Designed d = designed(false);
        NoiseInputs inputs = flatInputs();
        inputs.temperatureK = 350;
        const NoiseLoop loop = NoiseLoopOf(d.design, d.parts);
        const NoiseAnalysis noise = AnalyseNoise(loop, inputs);
        const FilterParts& p = d.parts;
        for (const double near : {100.0, 10e3, 50e3, 1e6}) {
            const std::size_t i = offsetIndex(noise, near);
            const double f = noise.offsetsHz[i];
            const double w = kTwoPi * f;
            const cd s(0, w);
            const cd z = (1.0 + s * p.r2 * p.c2) / (s * (p.c1 + p.c2 + s * p.r2 * p.c1 * p.c2));
            const cd g = d.design.DetectorGain * z * (kTwoPi * d.design.VcoGain) /
                         (d.design.DivideRatio * s);
            const double h2 = std::norm(p.c2 / (p.c1 + p.c2 + s * p.r2 * p.c1 * p.c2));
            const double kv = kTwoPi * d.design.VcoGain / w;
            const double sPhi = 4 * 1.380649e-23 * 350 * p.r2 * h2 * kv * kv / std::norm(1.0 + g);
            QVERIFY(std::fabs(contribution(noise, NoiseSource::R2).dbcHz[i] -
                              10 * std::log10(sPhi / 2)) < 1e-9);
        }
    }

    void referenceSitsTwentyLogNAboveItsProfileInBand_data() {
        QTest::addColumn<double>("oscillatorRatio"); // f_osc / f_PFD
        QTest::newRow("no R divider") << 1.0;
        QTest::newRow("divided by 10") << 10.0;
        QTest::newRow("divided by 40") << 40.0;
        QTest::newRow("divided by 2.5") << 2.5; // 7.96 dB
    }

    void referenceSitsTwentyLogNAboveItsProfileInBand() {
        QFETCH(double, oscillatorRatio);
        const Designed d = designed(true);
        NoiseInputs inputs = flatInputs();
        inputs.referenceHz = d.design.RefFreq * oscillatorRatio;
        const NoiseAnalysis noise = AnalyseNoise(NoiseLoopOf(d.design, d.parts), inputs);
        // At 1 Hz the loop gain is some 10^7: T is 1 to far better than 0.001 dB.
        const double want =
            -150 + 20 * std::log10(d.design.DivideRatio) - 20 * std::log10(oscillatorRatio);
        QVERIFY(std::fabs(contribution(noise, NoiseSource::Reference).dbcHz[0] - want) < 1e-3);
    }

    void referenceDividerIsTheOscillatorOverTheDetector() {
        NoiseInputs inputs; // a 10 MHz oscillator by default
        QCOMPARE(ReferenceDivider(inputs, 1e6), 10.0);
        QCOMPARE(ReferenceDivider(inputs, 200e3), 50.0);
        inputs.referenceHz.reset(); // at the detector's frequency: no divider
        QCOMPARE(ReferenceDivider(inputs, 1e6), 1.0);
    }

    void vcoAndChipAsymptotes() {
        const Designed d = designed(false);
        NoiseInputs inputs;
        inputs.fomDbcHz = -220;
        inputs.fomFlickerDbcHz = -118;
        const NoiseAnalysis noise = AnalyseNoise(NoiseLoopOf(d.design, d.parts), inputs);
        // Far outside the loop the VCO is free-running: its own profile.
        const std::size_t last = noise.offsetsHz.size() - 1;
        QCOMPARE(noise.offsetsHz[last], 100e6);
        QVERIFY(std::fabs(contribution(noise, NoiseSource::Vco).dbcHz[last] -
                          ProfileLevel(inputs.vco, 100e6)) < 1e-3);
        // Deep inside it the chip's floor plus its flicker, at 100 Hz.
        const std::size_t i = offsetIndex(noise, 100);
        const double flat =
            -220 + 10 * std::log10(d.design.RefFreq) + 20 * std::log10(d.design.DivideRatio);
        const double flicker =
            -118 + 20 * std::log10(d.design.VcoStopFreq / 1e9) - 10 * std::log10(100 / 10e3);
        const double want = 10 * std::log10(std::pow(10, flat / 10) + std::pow(10, flicker / 10));
        QVERIFY(std::fabs(contribution(noise, NoiseSource::Chip).dbcHz[i] - want) < 1e-3);
    }

    void profileIsAPowerLawBetweenPointsAndHeldBeyond() {
        const NoiseProfile profile{{1e3, -80}, {1e5, -120}};
        QCOMPARE(ProfileLevel(profile, 1e4), -100.0);
        QCOMPARE(ProfileLevel(profile, 10), -80.0);
        QCOMPARE(ProfileLevel(profile, 1e7), -120.0);
        QVERIFY(std::isinf(ProfileLevel({}, 1e3)));
    }

    void integralIsTheClosedFormOfAPiecewisePowerLaw() {
        // Far above the loop, 1 / (1 + G) is 1 to some 1e-5: the VCO's integral over 10 to
        // 100 MHz is its profile's, a power law on each piece whose integral a f^p is closed.
        // The corners fall between the samples.
        const NoiseProfile profile{{1e7, -150}, {2.3e7, -158}, {4.7e7, -161}, {1e8, -170}};
        double want = 0;
        for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
            const double fa = profile[k].offsetHz, fb = profile[k + 1].offsetHz;
            const double a = std::pow(10, profile[k].dbcHz / 10);
            const double p = (profile[k + 1].dbcHz - profile[k].dbcHz) / 10 / std::log10(fb / fa);
            want += a * fa / (p + 1) * (std::pow(fb / fa, p + 1) - 1);
        }
        const Designed d = designed(false);
        NoiseInputs inputs;
        inputs.reference = {};
        inputs.vco = profile;
        inputs.bandLowHz = 1e7;
        inputs.bandHighHz = 1e8;
        const NoiseAnalysis noise = AnalyseNoise(NoiseLoopOf(d.design, d.parts), inputs);
        const double phi = contribution(noise, NoiseSource::Vco).integrated.rmsPhaseErrorDeg *
                           std::numbers::pi / 180;
        QVERIFY(std::fabs(phi * phi / 2 / want - 1) < 1e-4);
        // No profile, no noise.
        QCOMPARE(contribution(noise, NoiseSource::Reference).integrated.rmsJitterFs, 0.0);
    }

    void integratedFiguresAreTheRootSumSquareInDegreesAndFemtoseconds() {
        // 1e-10 rad^2 a sideband: 1.414e-5 rad rms, 8.103e-4 degrees, 0.9003 fs at 2.5 GHz.
        const IntegratedNoise one = IntegratedOf(1e-10, 2.5e9);
        QVERIFY(std::fabs(one.rmsPhaseErrorDeg - std::sqrt(2e-10) * 180 / std::numbers::pi) <
                1e-15);
        QVERIFY(std::fabs(one.rmsJitterFs - 0.90031631615710606) < 1e-12);

        const Designed d = designed(true);
        const NoiseInputs inputs;
        const NoiseAnalysis noise = AnalyseNoise(NoiseLoopOf(d.design, d.parts), inputs);
        double squares = 0;
        for (const NoiseContribution& part : noise.contributions)
            squares += part.integrated.rmsJitterFs * part.integrated.rmsJitterFs;
        QVERIFY(std::fabs(std::sqrt(squares) / noise.integrated.rmsJitterFs - 1) < 1e-12);
        QCOMPARE(IntegrateNoise(NoiseLoopOf(d.design, d.parts), inputs).rmsJitterFs,
                 noise.integrated.rmsJitterFs);
        // A wider band holds more noise.
        NoiseInputs wider = inputs;
        wider.bandLowHz = 100;
        QVERIFY(IntegrateNoise(NoiseLoopOf(d.design, d.parts), wider).rmsJitterFs >
                noise.integrated.rmsJitterFs);
    }

    void pumpHarmonics_data() {
        QTest::addColumn<double>("leakageNa");
        QTest::addColumn<double>("mismatchPercent");
        QTest::addColumn<QList<double>>("amplitudes"); // of k = 1, 2, 3, amperes
        // Leakage alone: its charge comes back in one narrow pulse a period, 2 I_L at every k.
        QTest::newRow("leakage alone") << 1.0 << 0.0 << QList<double>{2e-9, 2e-9, 2e-9};
        // 2.5 mA, 2 %, 2.9 ns at 1 MHz: 50 uA for the reset and the down pump's 58.6 ps before
        // it (the two integrals of e^{-j w t} worked to 40 digits).
        QTest::newRow("mismatch alone")
            << 0.0 << 2.0
            << QList<double>{2.6954293921739882e-9, 5.3907065585590026e-9, 8.085679284828864e-9};
        QTest::newRow("both") << 1.0 << 2.0
                              << QList<double>{3.3462251183742268e-9, 5.7260163347260808e-9,
                                               8.292480971598901e-9};
    }

    void pumpHarmonics() {
        QFETCH(double, leakageNa);
        QFETCH(double, mismatchPercent);
        QFETCH(QList<double>, amplitudes);
        NoiseInputs inputs;
        inputs.leakageNa = leakageNa;
        inputs.mismatchPercent = mismatchPercent;
        inputs.resetPulseNs = 2.9;
        const PumpWaveform pump = LockedPumpWaveform(2.5e-3, 1e6, inputs);
        // The period's charge is zero: the spurs come from its shape alone.
        double charge = pump.steadyA * pump.periodS;
        for (const CurrentPulse& pulse : pump.pulses)
            charge += pulse.amperes * pulse.widthS;
        QVERIFY(std::fabs(charge) < 1e-27);
        for (int k = 1; k <= 3; ++k)
            QVERIFY2(std::fabs(HarmonicAmplitude(pump, k) / amplitudes[k - 1] - 1) < 1e-9,
                     qPrintable(QString::number(k)));
    }

    void spurLevelIsTheSidebandOfTheRipple() {
        const Designed d = designed(false);
        NoiseInputs inputs;
        inputs.leakageNa = 10;
        inputs.mismatchPercent = 0;
        const NoiseLoop loop = NoiseLoopOf(d.design, d.parts);
        const NoiseAnalysis noise = AnalyseNoise(loop, inputs);
        const Rational open = OpenLoop(LadderOf(d.parts), loop.gains);
        const Rational z = Transimpedance(LadderOf(d.parts));
        for (int k = 1; k <= 3; ++k) {
            const double f = k * d.design.RefFreq;
            const cd s(0, kTwoPi * f);
            // 2 I_L of ripple current, beta = Kvco V / f, a sideband beta / 2.
            const double volts = 2 * 10e-9 * std::abs(z(s)) / std::abs(1.0 + open(s));
            const double want = 20 * std::log10(d.design.VcoGain * volts / (2 * f));
            QVERIFY(noise.spursDbc[std::size_t(k - 1)].has_value());
            QVERIFY(std::fabs(*noise.spursDbc[std::size_t(k - 1)] - want) < 1e-6);
        }
        inputs.leakageNa = 0;
        const NoiseAnalysis clean = AnalyseNoise(loop, inputs);
        QVERIFY(!clean.spursDbc[0] && !clean.spursDbc[1] && !clean.spursDbc[2]);
    }

    void inputProblems_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("falling offsets") << "reference";
        QTest::newRow("zero offset") << "vco";
        QTest::newRow("band upside down") << "band";
        QTest::newRow("no temperature") << "temperature";
        QTest::newRow("mismatch beyond the current") << "mismatch";
        QTest::newRow("negative leakage") << "leakage";
    }

    void inputProblems() {
        QFETCH(QString, field);
        QVERIFY(!NoiseInputsProblem(NoiseInputs{}));
        NoiseInputs inputs;
        if (field == "reference")
            inputs.reference = {{1e3, -140}, {100, -130}};
        else if (field == "vco")
            inputs.vco = {{0, -60}, {1e3, -90}};
        else if (field == "band")
            inputs.bandLowHz = 2 * inputs.bandHighHz;
        else if (field == "temperature")
            inputs.temperatureK = 0;
        else if (field == "mismatch")
            inputs.mismatchPercent = -100;
        else
            inputs.leakageNa = -1;
        const auto problem = NoiseInputsProblem(inputs);
        QVERIFY(problem.has_value());
        QVERIFY(!problem->empty());
    }

    void leastJitterIsAMinimumOrTheWidenedSweepsEdge_data() {
        QTest::addColumn<bool>("vcoOnly"); // else the reference alone
        QTest::addColumn<bool>("thirdOrder");
        QTest::newRow("the VCO alone, 2nd order") << true << false;
        QTest::newRow("the VCO alone, 3rd order") << true << true;
        QTest::newRow("the reference alone, 2nd order") << false << false;
    }
    void leastJitterIsAMinimumOrTheWidenedSweepsEdge() {
        QFETCH(bool, vcoOnly);
        QFETCH(bool, thirdOrder);
        const Designed d = designed(thirdOrder);
        const double step = std::pow(kSweepHighest / kSweepLowest, 1.0 / (kSweepSteps - 1));
        // The default inputs' least lies within the sweep: both neighbours are noisier.
        const BandwidthSweep usual =
            SweepLoopBandwidth(d.design, thirdOrder, kPfdDetector, NoiseInputs{});
        QVERIFY(!usual.optimumAtEdge);
        const std::size_t at = *usual.optimum;
        QVERIFY(at > 0 && at + 1 < usual.points.size());
        QVERIFY(usual.points[at - 1].integrated.rmsJitterFs >
                usual.points[at].integrated.rmsJitterFs);
        QVERIFY(usual.points[at + 1].integrated.rmsJitterFs >
                usual.points[at].integrated.rmsJitterFs);

        // A free-running VCO alone: the wider the loop the quieter, up to where the crossover
        // (wn / 2 pi) reaches a tenth of f_PFD. The reference alone: the narrower, down to 0.1.
        NoiseInputs inputs;
        inputs.fomDbcHz = -400;
        inputs.fomFlickerDbcHz = -400;
        inputs.temperatureK = 1e-9;
        (vcoOnly ? inputs.reference : inputs.vco).clear();
        const BandwidthSweep sweep = SweepLoopBandwidth(d.design, thirdOrder, kPfdDetector, inputs);
        QVERIFY(sweep.optimumAtEdge);
        const double limit = 0.1 * d.design.RefFreq / (d.design.NaturalFreq / (2 * kPi));
        if (vcoOnly) {
            QCOMPARE(*sweep.optimum, sweep.points.size() - 1);
            const double last = sweep.points.back().scale;
            QVERIFY2(last > kSweepHighest && last <= limit * (1 + 1e-9) && last * step > limit,
                     qPrintable(QString::number(last)));
        } else {
            QCOMPARE(*sweep.optimum, std::size_t(0));
            const double first = sweep.points.front().scale;
            QVERIFY2(first >= kWidestLowest * (1 - 1e-9) && first / step < kWidestLowest,
                     qPrintable(QString::number(first)));
        }
    }

    void leastJitterLiesInsideTheSweep() {
        // A quiet reference and a noisy VCO: the widest loop wins until the chip's floor does.
        for (const bool third : {false, true}) {
            const Designed d = designed(third);
            const BandwidthSweep sweep =
                SweepLoopBandwidth(d.design, third, kPfdDetector, NoiseInputs{});
            QCOMPARE(sweep.points.size(), std::size_t(kSweepSteps));
            QVERIFY(sweep.optimum.has_value());
            const BandwidthPoint& middle = sweep.points[kSweepSteps / 2];
            QVERIFY(std::fabs(middle.scale - 1) < 1e-9);
            QVERIFY(std::fabs(middle.bandwidth3dBHz / d.design.Bandwidth3dB - 1) < 1e-12);
            QVERIFY(std::fabs(sweep.points.front().scale - 0.25) < 1e-9);
            QVERIFY(std::fabs(sweep.points.back().scale - 4) < 1e-9);
            // The sweep's own design is the window's: its noise is the design's.
            QVERIFY(
                std::fabs(
                    middle.integrated.rmsJitterFs /
                        IntegrateNoise(NoiseLoopOf(d.design, d.parts), NoiseInputs{}).rmsJitterFs -
                    1) < 1e-9);
            for (const BandwidthPoint& point : sweep.points)
                QVERIFY(point.integrated.rmsJitterFs >=
                        sweep.points[*sweep.optimum].integrated.rmsJitterFs);
            // Four times the natural frequency, a quarter of the formulas' lock time.
            QVERIFY(std::fabs(sweep.points.back().formulaLockTimeS * 4 / middle.formulaLockTimeS -
                              1) < 1e-9);
            QVERIFY(sweep.points[*sweep.optimum].lockTimeS.has_value());
            QVERIFY(!sweep.points[*sweep.optimum == 0 ? 1 : 0].lockTimeS.has_value());
        }
    }

    void chartAndCsvHoldEveryContribution() {
        const Designed d = designed(true);
        const NoiseInputs inputs;
        const NoiseAnalysis noise = AnalyseNoise(NoiseLoopOf(d.design, d.parts), inputs);
        const ChartData chart = PhaseNoiseChart(noise, inputs);
        QCOMPARE(chart.id, std::string("phase-noise"));
        QCOMPARE(chart.curves.size(), std::size_t(6)); // reference, chip, VCO, R2, R3, total
        QCOMPARE(chart.curves.back().name, std::string("Total"));
        QCOMPARE(chart.curves.back().y.size(), noise.offsetsHz.size());
        const std::string csv = PhaseNoiseCsv(noise);
        QVERIFY(csv.starts_with("offset_hz,reference,chip,vco,R2,R3,total\n"));
        QCOMPARE(std::count(csv.begin(), csv.end(), '\n'),
                 std::ptrdiff_t(noise.offsetsHz.size() + 1));
    }
};

} // namespace

QTEST_APPLESS_MAIN(PhaseNoiseTest)
#include "test_phase_noise.moc"
