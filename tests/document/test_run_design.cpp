// RunDesign over a table of designs: the exact loop against the window's formulas, the parts
// rounded to a series and fitted over it, the loop that does not settle, the band ends, the
// tolerance run, the phase noise and its sweep, the simulated jump, and the margin design both
// as the design and beside the window's.
#include "analysis/design_checks.h"
#include "analysis/noise_inputs.h"
#include "design/standard_values.h"
#include "document_fixture.h"
#include "tests/support/numeric_compare.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marrowick::testing {

namespace {

using document::DesignReport;
using document::PartsAnalysis;

/// What differs between two analyses of parts, named; empty where nothing does.
QString difference(const PartsAnalysis& a, const PartsAnalysis& b) {
    if (!(a.parts == b.parts))
        return QStringLiteral("the parts");
    if (a.loop.has_value() != b.loop.has_value())
        return QStringLiteral("whether the loop crosses 0 dB");
    if (a.loop && (a.loop->crossoverHz != b.loop->crossoverHz ||
                   a.loop->phaseMarginDeg != b.loop->phaseMarginDeg ||
                   a.loop->bandwidth3dBHz != b.loop->bandwidth3dBHz ||
                   a.loop->peakingDb != b.loop->peakingDb))
        return QStringLiteral("the frequency figures");
    if (a.figures.settles != b.figures.settles || a.figures.lockTimeS != b.figures.lockTimeS)
        return QStringLiteral("the lock time");
    if (a.figures.sampled.has_value() != b.figures.sampled.has_value() ||
        (a.figures.sampled &&
         (a.figures.sampled->stable != b.figures.sampled->stable ||
          a.figures.sampled->maxPoleMagnitude != b.figures.sampled->maxPoleMagnitude ||
          a.figures.sampled->phaseMarginDeg != b.figures.sampled->phaseMarginDeg)))
        return QStringLiteral("the sampled loop");
    return {};
}

double naturalFrequencyHz(const DesignReport& report) {
    return report.design.NaturalFreq / (2 * std::numbers::pi);
}

double rmsJitterOf(const DesignReport& report, analysis::NoiseSource source) {
    for (const auto& each : report.noise->sources)
        if (each.source == source)
            return each.integrated.rmsJitterFs;
    return std::nan("");
}

/// A profile as a design file's "noise" takes it, every level moved by `shiftDb`.
QString profileText(const analysis::NoiseProfile& profile, double shiftDb) {
    QStringList points;
    for (const analysis::NoisePoint& point : profile)
        points << QStringLiteral("%1:%2")
                      .arg(point.offsetHz, 0, 'g', 17)
                      .arg(point.dbcHz + shiftDb, 0, 'g', 17);
    return points.join(',');
}

QStringList partNamesOf(const FilterParts& parts) {
    QStringList names;
    for (const analysis::NamedPart& part : analysis::NamedParts(parts))
        names << QLatin1String(part.name);
    names.sort();
    return names;
}

class RunDesignTest : public QObject {
    Q_OBJECT

private slots:
    // With the exact parts of a second-order design the gain crosses 0 dB at the natural
    // frequency, and the phase there is the margin the window shows. The design's pi of 3.1416
    // moves both by a few parts in a million.
    void secondOrderCrossesAtTheNaturalFrequency_data() {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("defaults") << kLockTime;
        QTest::newRow("bandwidth, damping 0.5") << QStringList{"bandwidth-khz=10", "damping=0.5"};
        QTest::newRow("EXOR, damping 0.9")
            << QStringList{"detector=exor", "damping=0.9", "lock-time-ms=1"};
    }
    void secondOrderCrossesAtTheNaturalFrequency() {
        QFETCH(QStringList, values);
        RUN_DESIGN(report, values, {});
        QVERIFY(report->exact.loop);
        MARROWICK_COMPARE_CLOSE(report->exact.loop->crossoverHz, naturalFrequencyHz(*report), 1e-5);
        const LoopDesign& d = report->design;
        const double margin =
            (std::atan(d.NaturalFreq * d.SecondT2) - std::atan(d.NaturalFreq * d.SecondT1)) *
            (180 / 3.1416);
        QVERIFY2(std::fabs(report->exact.loop->phaseMarginDeg - margin) < 1e-3,
                 qPrintable(QString::number(report->exact.loop->phaseMarginDeg, 'g', 17)));
        // The window's box shows the same margin to its pattern's one decimal.
        bool shown = false;
        for (const BoxText& box : report->outcome.results)
            if (box.box == "Text12") {
                shown = true;
                QCOMPARE(QString::fromStdString(box.text).toDouble(), std::round(margin * 10) / 10);
            }
        QVERIFY(shown);
    }

    // The real network loads the first node with R3 and C3, which the design's separate pole
    // leaves out: the loop crosses below the natural frequency, with less margin than shown.
    void thirdOrderIsAnalysedFromItsFiveParts() {
        RUN_DESIGN(report, kThirdOrder, {});
        QCOMPARE(partNamesOf(report->exact.parts), QStringList({"C1", "C2", "C3", "R2", "R3"}));
        QCOMPARE(report->exact.parts.c3, report->design.ThirdC3);
        const auto& loop = report->exact.loop;
        QVERIFY(loop);
        const double wn = naturalFrequencyHz(*report);
        QVERIFY(loop->crossoverHz > 0.8 * wn && loop->crossoverHz < wn);
        QVERIFY2(std::fabs(loop->phaseMarginDeg - 37.7) < 0.05,
                 qPrintable(QString::number(loop->phaseMarginDeg)));
        QCOMPARE(report->outcome.results.size(), std::size_t(8));
        QVERIFY(std::find(report->outcome.results.begin(), report->outcome.results.end(),
                          BoxText{"Text12", "42.2"}) != report->outcome.results.end());
        // The figures of the loop as built beside the frequency ones.
        QVERIFY(loop->peakingDb > 1 && loop->peakingDb < 10);
        const auto& figures = report->exact.figures;
        QVERIFY(figures.settles && figures.lockTimeS);
        QVERIFY2(*figures.lockTimeS > 0.1e-3 && *figures.lockTimeS < 0.3e-3,
                 qPrintable(QString::number(*figures.lockTimeS)));
        QVERIFY(figures.sampled && figures.sampled->stable);
        QVERIFY(figures.sampled->maxPoleMagnitude < 1);
        QVERIFY(figures.sampled->phaseMarginDeg);
        QVERIFY(std::fabs(*figures.sampled->phaseMarginDeg - 37.7) < 1);
        QVERIFY(report->analysis->report.checks.empty());
        QVERIFY(document::WarningsOf(*report).isEmpty());
    }

    // Each part is the series' nearest value; with no part fitted the fitted loop is the rounded
    // one, and without a series the exact one.
    void partsRoundedToTheSeries_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("series");
        QTest::newRow("E12, 2nd order") << kLockTime << "E12";
        QTest::newRow("E24, 2nd order") << kLockTime << "E24";
        QTest::newRow("E24, 3rd order") << kThirdOrder << "E24";
        QTest::newRow("E48, 2nd order") << kLockTime << "E48";
        QTest::newRow("E96, 3rd order") << kThirdOrder << "E96";
        QTest::newRow("E96, 3rd order, JK-FF")
            << (kThirdOrder + QStringList{"detector=jk-ff"}) << "E96";
        QTest::newRow("E12, 3rd order") << kThirdOrder << "E12";
    }
    void partsRoundedToTheSeries() {
        QFETCH(QStringList, values);
        QFETCH(QString, series);
        RUN_DESIGN(report, values, QByteArray(R"({"series": ")") + series.toUtf8() + "\"}");
        const auto e = ParseESeries(series.toStdString());
        QVERIFY(e);
        QCOMPARE(report->series, e);
        QCOMPARE(partNamesOf(report->rounded.parts), partNamesOf(report->exact.parts));
        bool anyMoved = false;
        for (const analysis::NamedPart& part : analysis::NamedParts(report->exact.parts)) {
            const double rounded = analysis::PartValue(report->rounded.parts, part.name);
            QCOMPARE(rounded, NearestStandardValue(part.value, *e));
            anyMoved |= rounded != part.value;
        }
        QVERIFY(anyMoved);
        // The rounded board still locks, a little off the exact one.
        QVERIFY(report->rounded.loop && report->exact.loop);
        QVERIFY(report->rounded.loop->crossoverHz != report->exact.loop->crossoverHz);
        MARROWICK_COMPARE_CLOSE(report->rounded.loop->crossoverHz, report->exact.loop->crossoverHz,
                                0.1);
        QCOMPARE(difference(report->fitted, report->rounded), QString());

        RUN_DESIGN(exact, values, {});
        QVERIFY(!exact->series);
        QCOMPARE(difference(exact->fitted, exact->exact), QString());
        QCOMPARE(difference(exact->exact, report->exact), QString());
    }

    // The parts fitted over the series change the fitted loop alone, each part read as the
    // --fit option reads it.
    void fitChangesTheFittedLoopOnly_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QString>("part");
        QTest::addColumn<double>("value");
        QTest::newRow("C1 with a prefix") << kLockTime << "C1=2.2n"
                                          << "C1" << 2.2e-9;
        QTest::newRow("C1 in farads") << kLockTime << "C1=2.2e-9"
                                      << "C1" << 2.2e-9;
        QTest::newRow("C2 with its unit") << kLockTime << "C2=22nF"
                                          << "C2" << 22e-9;
        QTest::newRow("R2, the prefix for the point") << kLockTime << "R2=1k2"
                                                      << "R2" << 1200.0;
        QTest::newRow("R3 of the third order, ohms") << kThirdOrder << "R3=2700 ohm"
                                                     << "R3" << 2700.0;
        QTest::newRow("two parts, the last checked") << kThirdOrder << "C1=2n, C3=1.5n"
                                                     << "C3" << 1.5e-9;
    }
    void fitChangesTheFittedLoopOnly() {
        QFETCH(QStringList, values);
        QFETCH(QString, fit);
        QFETCH(QString, part);
        QFETCH(double, value);
        const QByteArray e24 = R"({"series": "E24"})";
        RUN_DESIGN(plain, values, e24);
        QString error;
        auto input = InputOf(values, e24, error);
        QVERIFY2(input, qPrintable(error));
        const auto parts = document::ReadFitList(fit, error);
        QVERIFY2(parts, qPrintable(error));
        input->analysis.fit = *parts;
        const DesignReport fitted = document::RunDesign(*input);
        QVERIFY(fitted.analysis);

        QCOMPARE(difference(fitted.exact, plain->exact), QString());
        QCOMPARE(difference(fitted.rounded, plain->rounded), QString());
        QVERIFY(!(fitted.fitted.parts == plain->fitted.parts));
        const std::string name = part.toStdString();
        MARROWICK_COMPARE_CLOSE(analysis::PartValue(fitted.fitted.parts, name), value, 1e-12);
        // The parts not fitted keep the series' values.
        for (const analysis::NamedPart& other : analysis::NamedParts(plain->rounded.parts))
            if (!fit.contains(QLatin1String(other.name)))
                QCOMPARE(analysis::PartValue(fitted.fitted.parts, other.name), other.value);
        QVERIFY(fitted.fitted.loop && plain->fitted.loop);
        QVERIFY(fitted.fitted.loop->phaseMarginDeg != plain->fitted.loop->phaseMarginDeg);
        QVERIFY(fitted.analysis->unusedFits.empty());
    }

    // R3 a thousand times too large puts the third pole far below the crossover: the loop is
    // unstable, and has no lock time where the exact one has.
    void fittedLoopThatDoesNotSettleHasNoLockTime() {
        RUN_DESIGN(report, kThirdOrder, R"({"fit": {"R3": "2.2M"}})");
        QVERIFY(report->fitted.loop);
        QVERIFY(report->fitted.loop->phaseMarginDeg < 0);
        QVERIFY(report->fitted.figures.sampled && !report->fitted.figures.sampled->stable);
        QVERIFY(!report->fitted.figures.settles);
        QVERIFY(!report->fitted.figures.lockTimeS);
        QVERIFY(report->exact.figures.lockTimeS);
        QVERIFY(!report->analysis->report.stop.figures.lockTimeS);
    }

    void bandEndsTakeTheDivideRatioAndTheGain() {
        RUN_DESIGN(report, kLockTime,
                   R"({"kvco-start-mhz-per-v": 100, "kvco-stop-mhz-per-v": "130"})");
        const analysis::BandEnd& start = report->analysis->report.start;
        const analysis::BandEnd& stop = report->analysis->report.stop;
        QCOMPARE(start.divideRatio, 2400.0);
        QCOMPARE(stop.divideRatio, 2500.0);
        QCOMPARE(start.vcoGain, 100e6);
        QCOMPARE(stop.vcoGain, 130e6);
        // More gain, a faster loop.
        QVERIFY(start.figures.frequency && stop.figures.frequency);
        QVERIFY(stop.figures.frequency->crossoverHz > start.figures.frequency->crossoverHz);
        // Without them, the design's Kvco at both ends, and the stop end is the fitted loop.
        RUN_DESIGN(plain, kLockTime, {});
        QCOMPARE(plain->analysis->report.start.vcoGain, 115e6);
        QCOMPARE(plain->analysis->report.stop.vcoGain, 115e6);
        QVERIFY(plain->analysis->report.stop.figures.frequency && plain->fitted.figures.frequency);
        QCOMPARE(plain->analysis->report.stop.figures.frequency->crossoverHz,
                 plain->fitted.figures.frequency->crossoverHz);
    }

    void toleranceRunIsReproducible() {
        RUN_DESIGN(first, kThirdOrder, R"({"monte_carlo": {"trials": 300, "seed": 5}})");
        // The same run once more, not the cached one.
        QString error;
        const auto input =
            InputOf(kThirdOrder, R"({"monte_carlo": {"trials": 300, "seed": 5}})", error);
        QVERIFY2(input, qPrintable(error));
        const DesignReport again = document::RunDesign(*input);
        RUN_DESIGN(other, kThirdOrder, R"({"monte_carlo": {"trials": 300, "seed": 6}})");
        QVERIFY(first->monteCarlo && again.monteCarlo && other->monteCarlo);
        const analysis::MonteCarloResult& run = *first->monteCarlo;
        QCOMPARE(run.trials, std::size_t(300));
        QCOMPARE(run.seed, std::uint64_t(5));
        for (const auto& [name, figure] :
             {std::pair{"crossover", &analysis::MonteCarloResult::crossoverHz},
              std::pair{"phase margin", &analysis::MonteCarloResult::phaseMarginDeg},
              std::pair{"bandwidth", &analysis::MonteCarloResult::bandwidth3dBHz},
              std::pair{"lock time", &analysis::MonteCarloResult::lockTimeS}}) {
            const analysis::Percentiles& p = run.*figure;
            QVERIFY2(p, name);
            QVERIFY2((*p)[0] < (*p)[1] && (*p)[1] < (*p)[2], name);
            QVERIFY2(*again.monteCarlo.*figure == p, name);
            QVERIFY2(*other->monteCarlo.*figure != p, name);
        }
        QCOMPARE(again.monteCarlo->yield, run.yield);
        QVERIFY(run.yield >= 0 && run.yield <= 1);
        // The median board is near the fitted one.
        QVERIFY(first->fitted.loop);
        QVERIFY(std::fabs((*run.phaseMarginDeg)[1] - first->fitted.loop->phaseMarginDeg) < 1);
        // Without trials, no run.
        RUN_DESIGN(none, kThirdOrder, {});
        QVERIFY(!none->monteCarlo);
        RUN_DESIGN(zero, kThirdOrder, R"({"monte_carlo": {"trials": 0}})");
        QVERIFY(!zero->monteCarlo);
    }

    void tolerancesReachTheRun() {
        // With no tolerance every board is the fitted one.
        RUN_DESIGN(exact, kLockTime, R"({"monte_carlo": {"trials": 50}, "tolerances":
            {"c_percent": 0, "r_percent": 0, "kvco_percent": 0, "icp_percent": 0}})");
        QVERIFY(exact->monteCarlo && exact->monteCarlo->phaseMarginDeg);
        const auto& margins = *exact->monteCarlo->phaseMarginDeg;
        QCOMPARE(margins[0], margins[2]);
        // Only the pump current's: the spread is narrower than with every default.
        const auto spread = [](const DesignReport& report) {
            const auto& p = *report.monteCarlo->crossoverHz;
            return p[2] - p[0];
        };
        RUN_DESIGN(defaults, kLockTime, R"({"monte_carlo": {"trials": 200}})");
        RUN_DESIGN(pumpOnly, kLockTime, R"({"monte_carlo": {"trials": 200}, "tolerances":
            {"c_percent": 0, "r_percent": 0, "kvco_percent": 0}})");
        QVERIFY(defaults->monteCarlo && pumpOnly->monteCarlo);
        QVERIFY(spread(*pumpOnly) > 0 && spread(*pumpOnly) < spread(*defaults));
        const analysis::Tolerances& given = defaults->input.analysis.tolerances;
        QCOMPARE(given.capacitorPercent, 5.0);
        QCOMPARE(given.resistorPercent, 1.0);
        QCOMPARE(given.vcoGainPercent, 10.0);
        QCOMPARE(given.pumpCurrentPercent, 5.0);
        QCOMPARE(pumpOnly->input.analysis.tolerances.pumpCurrentPercent, 5.0);
        QCOMPARE(pumpOnly->input.analysis.tolerances.capacitorPercent, 0.0);
    }

    void noiseOfEachOrder_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<bool>("fittedIsExact"); // the sweep redesigns the exact parts
        const QStringList second{"reference", "chip", "vco", "R2"};
        QTest::newRow("2nd order") << kLockTime << QByteArray() << second << true;
        QTest::newRow("2nd order, bandwidth, exor")
            << QStringList{"bandwidth-khz=20", "detector=exor"} << QByteArray() << second << true;
        QTest::newRow("3rd order")
            << kThirdOrder << QByteArray() << (second + QStringList{"R3"}) << true;
        QTest::newRow("3rd order, E12 parts") << kThirdOrder << QByteArray(R"({"series": "E12"})")
                                              << (second + QStringList{"R3"}) << false;
    }
    void noiseOfEachOrder() {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, sources);
        QFETCH(bool, fittedIsExact);
        RUN_DESIGN(report, values, settings, document::BandwidthSweepRun::Always);
        QVERIFY(report->noise);
        const analysis::NoiseFigures& noise = *report->noise;
        const double carrierHz = report->design.VcoStopFreq;
        // Jitter is the phase error over the carrier's period: 1 degree at 2.5 GHz is 1111 fs.
        const auto consistent = [&](const analysis::IntegratedNoise& figures) {
            return figures.rmsPhaseErrorDeg > 0 &&
                   std::fabs(figures.rmsJitterFs - figures.rmsPhaseErrorDeg / 360 / carrierHz *
                                                       1e15) <= 1e-12 * figures.rmsJitterFs;
        };
        QVERIFY(consistent(noise.total));
        QStringList names;
        double jitterSquares = 0, phaseSquares = 0;
        for (const auto& source : noise.sources) {
            names << document::QText(analysis::NoiseSourceKey(source.source));
            QVERIFY2(consistent(source.integrated), qPrintable(names.back()));
            jitterSquares += std::pow(source.integrated.rmsJitterFs, 2);
            phaseSquares += std::pow(source.integrated.rmsPhaseErrorDeg, 2);
        }
        QCOMPARE(names, sources);
        // The sources are independent: their powers add.
        MARROWICK_COMPARE_CLOSE(noise.total.rmsJitterFs, std::sqrt(jitterSquares), 1e-9);
        MARROWICK_COMPARE_CLOSE(noise.total.rmsPhaseErrorDeg, std::sqrt(phaseSquares), 1e-9);
        // Some hundreds of femtoseconds to picoseconds for the defaults at 2.5 GHz.
        QVERIFY2(noise.total.rmsJitterFs > 100 && noise.total.rmsJitterFs < 1e5,
                 qPrintable(QString::number(noise.total.rmsJitterFs)));
        for (const auto& spur : noise.spursDbc)
            QVERIFY(spur && *spur < -40 && *spur > -250);

        QVERIFY(report->sweep && report->sweep->optimum);
        QVERIFY(*report->sweep->optimum < report->sweep->points.size());
        const analysis::BandwidthPoint& optimum = report->sweep->points[*report->sweep->optimum];
        QVERIFY(consistent(optimum.integrated));
        QVERIFY2(optimum.scale > 0.25 * (1 - 1e-9) && optimum.scale < 4 * (1 + 1e-9),
                 qPrintable(QString::number(optimum.scale)));
        // (The record's pi of 3.1416 moves the hertz by some parts in a million.)
        MARROWICK_COMPARE_CLOSE(optimum.naturalFreqHz, optimum.scale * naturalFrequencyHz(*report),
                                1e-5);
        QVERIFY(optimum.formulaLockTimeS > 0);
        QVERIFY(!optimum.lockTimeS || *optimum.lockTimeS > 0);
        // The sweep passes through the design itself: its least jitter is no more than the
        // design's.
        if (fittedIsExact)
            QVERIFY2(optimum.integrated.rmsJitterFs <= noise.total.rmsJitterFs * (1 + 1e-6),
                     qPrintable(QStringLiteral("%1 over %2")
                                    .arg(optimum.integrated.rmsJitterFs)
                                    .arg(noise.total.rmsJitterFs)));
    }

    // The pump the spurs see is the one simulated: a leakage moves the lock and the spurs, and
    // "ideal pump" takes it out of the simulation alone.
    void onePumpReachesTheSpursAndTheSimulation() {
        const QByteArray none =
            R"({"simulate": true, "noise": {"leakage_na": 0, "mismatch_percent": 0,
                "reset_pulse_ns": 0}})";
        RUN_DESIGN(quiet, kThirdOrder, none);
        RUN_DESIGN(leaky, kThirdOrder, R"({"simulate": true, "noise": {"leakage_na": 200,
            "mismatch_percent": 0, "reset_pulse_ns": 0}})");
        RUN_DESIGN(ideal, kThirdOrder, R"({"simulate": true, "noise": {"leakage_na": 200,
            "mismatch_percent": 0, "reset_pulse_ns": 0}, "simulation": {"ideal_pump": true}})");
        for (const auto* report : {quiet, leaky, ideal})
            QVERIFY(report->simulation && report->simulation->forward &&
                    report->simulation->forward->lockTimeS);
        const analysis::LockSimulation& q = *quiet->simulation->forward;
        const analysis::LockSimulation& l = *leaky->simulation->forward;
        const analysis::LockSimulation& i = *ideal->simulation->forward;
        // The leakage's static phase offset moves every divider edge, and so the lock time.
        QVERIFY(*l.lockTimeS != *q.lockTimeS);
        QCOMPARE(*i.lockTimeS, *q.lockTimeS);
        QCOMPARE(i.periods, q.periods);
        QCOMPARE(i.controlV, q.controlV);
        // The spurs keep the leakage either way; without one there are none.
        QVERIFY(!quiet->noise->spursDbc[0]);
        QVERIFY(leaky->noise->spursDbc[0]);
        QCOMPARE(ideal->noise->spursDbc[0], leaky->noise->spursDbc[0]);
    }

    void eachNoiseSettingMovesItsSource_data() {
        QTest::addColumn<QByteArray>("noise"); // the design file's "noise" object
        QTest::addColumn<int>("source");       // the one whose rms moves; the others keep theirs
        QTest::addColumn<double>("ratio");     // its rms over the defaults'
        const auto object = [](const QString& key, const QString& value) {
            return QStringLiteral(R"({"noise": {"%1": %2}})").arg(key, value).toUtf8();
        };
        using analysis::NoiseInputs;
        using analysis::NoiseSource;
        // 20 dB less power is a tenth of the rms.
        QTest::newRow("a VCO 20 dB lower")
            << object("vco", '"' + profileText(NoiseInputs::DefaultVcoProfile(), -20) + '"')
            << int(NoiseSource::Vco) << 0.1;
        QTest::newRow("a reference 20 dB lower")
            << object("reference",
                      '"' + profileText(NoiseInputs::DefaultReferenceProfile(), -20) + '"')
            << int(NoiseSource::Reference) << 0.1;
        // The default oscillator runs at 10 MHz, divided by R = 10 to the 1 MHz detector: at the
        // detector's own frequency (R = 1) it is 20 log10 10 = 20 dB louder, ten times the rms.
        QTest::newRow("the reference at the detector's frequency")
            << object("reference_hz", "\"1M\"") << int(NoiseSource::Reference) << 10.0;
        QTest::newRow("the reference divided by 40")
            << object("reference_hz", "\"40M\"") << int(NoiseSource::Reference) << 0.25;
        const NoiseInputs defaults;
        QTest::newRow("the chip 20 dB quieter")
            << QStringLiteral(R"({"noise": {"fom_dbc_hz": %1, "fom_flicker_dbc_hz": %2}})")
                   .arg(defaults.fomDbcHz - 20, 0, 'g', 17)
                   .arg(defaults.fomFlickerDbcHz - 20, 0, 'g', 17)
                   .toUtf8()
            << int(NoiseSource::Chip) << 0.1;
        // Thermal noise is 4 k T R: four times the temperature, twice the rms.
        QTest::newRow("R2 four times as hot")
            << object("temperature_k", QString::number(4 * defaults.temperatureK, 'g', 17))
            << int(NoiseSource::R2) << 2.0;
        QTest::newRow("no VCO noise") << object("vco", "\"none\"") << int(NoiseSource::Vco) << 0.0;
    }
    void eachNoiseSettingMovesItsSource() {
        QFETCH(QByteArray, noise);
        QFETCH(int, source);
        QFETCH(double, ratio);
        RUN_DESIGN(plain, kLockTime, {});
        RUN_DESIGN(moved, kLockTime, noise);
        QCOMPARE(moved->noise->sources.size(), plain->noise->sources.size());
        for (const auto& each : plain->noise->sources) {
            const double before = each.integrated.rmsJitterFs;
            const double after = rmsJitterOf(*moved, each.source);
            const double want = int(each.source) == source ? ratio * before : before;
            QVERIFY2(std::fabs(after - want) <= 1e-9 * before,
                     qPrintable(QStringLiteral("%1: %2, want %3")
                                    .arg(document::QText(analysis::NoiseSourceKey(each.source)))
                                    .arg(after)
                                    .arg(want)));
        }
        QVERIFY(moved->noise->total.rmsJitterFs != plain->noise->total.rmsJitterFs);
    }

    void spursFollowThePump() {
        // No leakage and no mismatch: the pump's current is nothing in lock, and so are its spurs.
        RUN_DESIGN(quiet, kLockTime, R"({"noise": {"leakage_na": 0, "mismatch_percent": 0}})");
        for (const auto& spur : quiet->noise->spursDbc)
            QVERIFY(!spur || !std::isfinite(*spur));
        // Leakage alone: a pulse of its charge each period, whose harmonics grow with it; ten
        // times the leakage, 20 dB more spur.
        RUN_DESIGN(small, kLockTime, R"({"noise": {"leakage_na": 1, "mismatch_percent": 0}})");
        RUN_DESIGN(large, kLockTime, R"({"noise": {"leakage_na": 10, "mismatch_percent": 0}})");
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& a = small->noise->spursDbc[k];
            const auto& b = large->noise->spursDbc[k];
            QVERIFY(a && b);
            QVERIFY2(std::fabs(*b - *a - 20) < 1e-3,
                     qPrintable(QStringLiteral("k = %1: %2, %3").arg(k + 1).arg(*a).arg(*b)));
        }
    }

    void simulatedJumpOfEachOrder_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("2nd order") << kLockTime << QByteArray(R"({"simulate": true})");
        QTest::newRow("2nd order, bandwidth given")
            << QStringList{"bandwidth-khz=35.604"} << QByteArray(R"({"simulate": true})");
        QTest::newRow("3rd order") << kThirdOrder << QByteArray(R"({"simulate": true})");
        QTest::newRow("3rd order, E12 parts and rails")
            << kThirdOrder << QByteArray(R"({"simulate": true, "series": "E12",
                              "simulation": {"rails_v": [0, 5]}})");
    }
    void simulatedJumpOfEachOrder() {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, settings);
        RUN_DESIGN(report, values, settings);
        QVERIFY2(report->simulation, qPrintable(report->simulationProblem.reason));
        const double linear = report->fitted.figures.lockTimeS.value_or(0);
        QVERIFY(linear > 0);
        for (const analysis::LockSimulation* run :
             {&*report->simulation->forward, &*report->simulation->reverse}) {
            QVERIFY(run->locked && run->lockTimeS);
            const double lockTime = *run->lockTimeS;
            // The defaults' jump is small beside the loop's pull-in: the linear model's lock
            // time within a factor of two, and no cycle slipped.
            QVERIFY2(lockTime > 0.5 * linear && lockTime < 2 * linear,
                     qPrintable(QStringLiteral("%1 s, the linear %2 s").arg(lockTime).arg(linear)));
            QCOMPARE(run->cycleSlips, std::size_t(0));
            // Run on past the lock time, some 20 periods at least.
            QVERIFY2(
                double(run->periods) >= lockTime * report->design.RefFreq + 20,
                qPrintable(
                    QStringLiteral("%1 periods, locked at %2 s").arg(run->periods).arg(lockTime)));
        }
        QVERIFY(*report->simulation->forward->lockTimeS != *report->simulation->reverse->lockTimeS);
        // Not asked, not run.
        RUN_DESIGN(plain, values, {});
        QVERIFY(!plain->input.simulate);
        QVERIFY(!plain->simulation);
    }

    void simulationFollowsTheTuningCurveOfBothEnds_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("curve"); // both ends given
        QTest::newRow("both ends")
            << QByteArray(
                   R"({"simulate": true, "kvco-start-mhz-per-v": 90, "kvco-stop-mhz-per-v": 140})")
            << true;
        QTest::newRow("one end: constant Kvco")
            << QByteArray(R"({"simulate": true, "kvco-stop-mhz-per-v": 140})") << false;
    }
    void simulationFollowsTheTuningCurveOfBothEnds() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, curve);
        RUN_DESIGN(report, kThirdOrder, settings);
        QVERIFY2(report->simulation, qPrintable(report->simulationProblem.reason));
        analysis::SimulationLoop loop =
            analysis::SimulationLoopOf(report->design, report->analysis->fitted);
        if (curve)
            loop.vcoGainEndsHzPerV = std::pair(90e6, 140e6);
        for (const bool reverse : {false, true}) {
            analysis::SimulationOptions options = analysis::SimulationOf(report->input.analysis);
            options.reverse = reverse;
            const analysis::LockSimulation expected = analysis::SimulateLock(loop, options);
            const analysis::LockSimulation& run =
                *(reverse ? report->simulation->reverse : report->simulation->forward);
            QCOMPARE(run.linearTuning, !curve);
            QVERIFY(run.lockTimeS == expected.lockTimeS && run.controlV == expected.controlV);
        }
    }

    void otherDetectorsAreNotSimulated_data() {
        QTest::addColumn<QString>("detector");
        QTest::newRow("EXOR") << "exor";
        QTest::newRow("JK flip-flop") << "jk-ff";
    }
    void otherDetectorsAreNotSimulated() {
        QFETCH(QString, detector);
        RUN_DESIGN(report, kLockTime + QStringList{"detector=" + detector},
                   R"({"simulate": true})");
        QVERIFY(report->input.simulate);
        QVERIFY(!report->simulation);
        QVERIFY(report->simulationProblem.empty());
        QVERIFY(!report->phaseFrequencyDetector());
        const QStringList warnings = document::WarningsOf(*report);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith("the lock simulation does not apply to the " + detector +
                                        " detector"),
                 qPrintable(warnings[0]));
    }

    void tooMuchSimulationWorkIsRefused_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("reason");
        const QString work = "The run could take 1e+11 events, more than the 4e+09 a run may: "
                             "10000000 reference periods (the period limit) of 1e+04 events "
                             "each, a reference edge, a reset, and ";
        const QString advice = " = 1e+04 divider edges. Bring Freq_start and Freq_stop closer "
                               "together, or lower the period limit.";
        QTest::newRow("Freq_start 10,000 times Freq_stop")
            << kThirdOrder + QStringList{"fstart-mhz=2.5e7"}
            << "the lock simulation from Freq_start: " + work + "Freq_start / Freq_stop" + advice;
        QTest::newRow("Freq_stop 10,000 times Freq_start, back")
            << kLockTime + QStringList{"fstart-mhz=0.25"}
            << "the lock simulation from Freq_stop back: " + work + "Freq_stop / Freq_start" +
                   advice;
    }
    void tooMuchSimulationWorkIsRefused() {
        // The work is the jump's, named in the sentence itself: no input of the simulation's
        // sets it.
        QFETCH(QStringList, values);
        QFETCH(QString, reason);
        QString error;
        const auto input = InputOf(values, R"({"simulate": true})", error);
        QVERIFY2(input, qPrintable(error));
        for (const document::DesignReport& report :
             {document::CalculateDesign(*input), document::RunDesign(*input)}) {
            QCOMPARE(report.simulationProblem.reason, reason);
            QVERIFY(report.simulationProblem.inputs.empty());
            QCOMPARE(document::ProblemOf(report, document::OptionName), reason);
            QCOMPARE(document::ProblemOf(report, document::WindowName), reason);
            QVERIFY(!report.simulation);
        }
    }

    void byMarginMeetsWhatItWasAsked_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("crossoverKhz");
        QTest::addColumn<double>("marginDeg");
        QTest::addColumn<QStringList>("more");
        QTest::newRow("second order") << 2 << 20.0 << 50.0 << QStringList{};
        QTest::newRow("third order") << 3 << 20.0 << 50.0 << QStringList{};
        QTest::newRow("fourth order") << 4 << 20.0 << 50.0 << QStringList{};
        QTest::newRow("fourth order, own gamma and ratios")
            << 4 << 7.5 << 62.0 << QStringList{"gamma=1.1", "t31=0.4", "t43=0.3"};
        QTest::newRow("third order, bandwidth given")
            << 3 << 35.0 << 45.0 << QStringList{"bandwidth-khz=30"};
    }
    void byMarginMeetsWhatItWasAsked() {
        QFETCH(int, order);
        QFETCH(double, crossoverKhz);
        QFETCH(double, marginDeg);
        QFETCH(QStringList, more);
        const QStringList values =
            QStringList{"method=margin", "crossover-khz=" + QString::number(crossoverKhz),
                        "phase-margin-deg=" + QString::number(marginDeg),
                        "order=" + QString::number(order)} +
            more;
        RUN_DESIGN(report, values, R"({"simulate": true, "monte_carlo": {"trials": 20}})",
                   document::BandwidthSweepRun::Always);
        QVERIFY(report->input.byMargin && report->byMargin);
        QCOMPARE(report->input.byMargin->order, order);
        QCOMPARE(report->input.byMargin->crossoverHz, crossoverKhz * 1e3);
        QCOMPARE(report->order(), order);

        // The exact parts re-analysed as built meet the crossover and the margin asked for.
        const auto& exact = report->exact.loop;
        QVERIFY(exact);
        QVERIFY2(std::fabs(exact->crossoverHz / (crossoverKhz * 1e3) - 1) < 1e-9,
                 qPrintable(QString::number(exact->crossoverHz, 'g', 17)));
        QVERIFY2(std::fabs(exact->phaseMarginDeg - marginDeg) < 1e-6,
                 qPrintable(QString::number(exact->phaseMarginDeg, 'g', 17)));
        QStringList names{"C1", "C2", "R2"};
        if (order >= 3)
            names << "C3"
                  << "R3";
        if (order == 4)
            names << "C4"
                  << "R4";
        names.sort();
        QCOMPARE(partNamesOf(report->exact.parts), names);
        QVERIFY(report->fitted.parts == report->exact.parts);

        // Every analysis runs on those parts: the noise of each resistor, the band ends, the
        // simulated jump, the tolerance run and the sweep redone by margin.
        QStringList sources;
        for (const auto& source : report->noise->sources)
            sources << document::QText(analysis::NoiseSourceKey(source.source));
        for (const QString& part : names)
            if (part.startsWith('R'))
                QVERIFY2(sources.contains(part), qPrintable(part));
        QVERIFY(report->analysis->report.stop.figures.frequency);
        MARROWICK_COMPARE_CLOSE(report->analysis->report.stop.figures.frequency->crossoverHz,
                                exact->crossoverHz, 1e-12);
        QVERIFY2(report->simulation, qPrintable(report->simulationProblem.reason));
        QVERIFY(report->simulation->forward->locked);
        QVERIFY(report->monteCarlo);
        QCOMPARE(report->monteCarlo->trials, std::size_t(20));
        QVERIFY(report->sweep && report->sweep->optimum);
        const analysis::BandwidthPoint& optimum = report->sweep->points[*report->sweep->optimum];
        // A design by margin promises no lock time of a formula.
        QVERIFY(!std::isfinite(optimum.formulaLockTimeS));
        QVERIFY(optimum.scale >= 0.25 && optimum.scale <= 4);
        MARROWICK_COMPARE_CLOSE(optimum.naturalFreqHz, crossoverKhz * 1e3 * optimum.scale, 1e-12);
    }

    /// A formula design with the margin keys keeps the margin design beside it: the one method
    /// margin makes of the same inputs, and the formula design as it was.
    void marginDesignBesideTheFormulaOne() {
        const QStringList margin{"crossover-khz=20", "phase-margin-deg=50", "t43=0.35"};
        RUN_DESIGN(plain, kThirdOrder, {});
        RUN_DESIGN(with, kThirdOrder + margin + QStringList{"method=formula", "margin-order=4"},
                   {});
        RUN_DESIGN(byMargin,
                   margin + QStringList{"method=margin", "order=4", "lock-time-ms=0.13762"}, {});
        QVERIFY(!plain->margin);
        QVERIFY(with->margin && with->margin->design);
        QVERIFY(with->margin->problem.isEmpty());

        // The formula design as it was.
        QCOMPARE(difference(with->exact, plain->exact), QString());
        QCOMPARE(difference(with->fitted, plain->fitted), QString());
        QCOMPARE(with->analysis->report.checks.size(), plain->analysis->report.checks.size());
        QCOMPARE(with->noise->total.rmsJitterFs, plain->noise->total.rmsJitterFs);
        QVERIFY(with->analysis->report.stop.figures.frequency);
        QCOMPARE(with->analysis->report.stop.figures.frequency->crossoverHz,
                 plain->analysis->report.stop.figures.frequency->crossoverHz);

        // Beside it, the design by margin's parts and figures.
        const document::MarginReport& beside = *with->margin;
        QCOMPARE(beside.inputs.order, 4);
        QCOMPARE(beside.inputs.t43, 0.35);
        QVERIFY(beside.exact.parts == byMargin->exact.parts);
        QCOMPARE(difference(beside.exact, byMargin->exact), QString());
        QVERIFY(std::fabs(beside.exact.loop->phaseMarginDeg - 50) < 1e-6);
        QVERIFY(beside.noise);
        QCOMPARE(beside.noise->total.rmsJitterFs, byMargin->noise->total.rmsJitterFs);
    }

    void marginDesignBesideThatNoFilterMeetsLeavesTheFormulaOne() {
        RUN_DESIGN(report,
                   QStringList{"lock-time-ms=0.2", "crossover-khz=20", "phase-margin-deg=95"}, {});
        QVERIFY(report->margin);
        QCOMPARE(report->margin->problem,
                 QStringLiteral("The phase margin must lie between 0 and 90 degrees."));
        QVERIFY(!report->margin->design);
        QVERIFY(report->exact.loop);
        QCOMPARE(document::WarningsOf(*report),
                 QStringList{"the margin design beside it cannot be made: The phase margin must "
                             "lie between 0 and 90 degrees."});
    }
};

} // namespace

std::unique_ptr<QObject> MakeRunDesignTest() {
    return std::make_unique<RunDesignTest>();
}

} // namespace marrowick::testing

#include "test_run_design.moc"
